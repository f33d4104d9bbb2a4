/*
 * Connects a web view's navigation, new-window and permission signals to static callbacks that
 * turn WebKit's objects into plain values (a policy kind with target text, or a permission ask)
 * and pass them, together with the stored origin prefix, to decide_policy or grant_permission. The
 * answer is then applied to the WebKit decision or request. The `this` pointer given at attach
 * time comes back as `self` in each callback, which is how the static callbacks reach the prefix.
 */
#include "platform/gtk/navigation_policy.hpp"

#include <string_view>
#include <utility>

#include "platform/page_policy.hpp"

namespace korvi::platform::gtk {
namespace {

// Turns a null C string into an empty view, so no caller builds a string_view from nullptr, which
// is undefined behaviour.
std::string_view text_of(const char* text) {
  return text != nullptr ? std::string_view(text) : std::string_view();
}

// Only called for navigation-action decisions, where the cast to a navigation policy decision
// holds; the returned view points into the request's URI string and is used within the same
// callback.
std::string_view navigation_target(WebKitPolicyDecision* decision) {
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  return text_of(webkit_uri_request_get_uri(webkit_navigation_action_get_request(action)));
}

}  // namespace

NavigationPolicy::NavigationPolicy(std::string origin_prefix)
    : origin_prefix_(std::move(origin_prefix)) {}

void NavigationPolicy::attach(WebKitWebView* view) {
  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), this);
  g_signal_connect(view, "create", G_CALLBACK(on_create), this);
  g_signal_connect(view, "permission-request", G_CALLBACK(on_permission_request), this);
}

gboolean NavigationPolicy::on_decide_policy(WebKitWebView* /*view*/, WebKitPolicyDecision* decision,
                                            WebKitPolicyDecisionType type, gpointer self) {
  const auto* policy = static_cast<const NavigationPolicy*>(self);
  // Response decisions and any unknown type keep kind response with an empty target; new-window
  // actions also carry no target.
  PolicyKind kind = PolicyKind::response;
  std::string_view target;
  switch (type) {
    case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION:
      kind = PolicyKind::navigation;
      target = navigation_target(decision);
      break;
    case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION:
      kind = PolicyKind::new_window;
      break;
    case WEBKIT_POLICY_DECISION_TYPE_RESPONSE:
    default:
      break;
  }
  // use and ignore settle the decision here and return TRUE so no further handler runs;
  // web_view_default returns FALSE, leaving WebKit's own default handling in place.
  switch (decide_policy(kind, target, policy->origin_prefix_)) {
    case PolicyAnswer::use:
      webkit_policy_decision_use(decision);
      return TRUE;
    case PolicyAnswer::ignore:
      webkit_policy_decision_ignore(decision);
      return TRUE;
    case PolicyAnswer::web_view_default:
      break;
  }
  return FALSE;
}

GtkWidget* NavigationPolicy::on_create(WebKitWebView* /*view*/, WebKitNavigationAction* /*action*/,
                                       gpointer /*self*/) {
  return nullptr;  // No second windows, ever.
}

gboolean NavigationPolicy::on_permission_request(WebKitWebView* view,
                                                 WebKitPermissionRequest* request, gpointer self) {
  const auto* policy = static_cast<const NavigationPolicy*>(self);
  PermissionAsk ask;
  // Requests other than user media leave `ask` at its defaults; the decision goes by the view's
  // current address, not by anything the request itself names.
  if (WEBKIT_IS_USER_MEDIA_PERMISSION_REQUEST(request)) {
    auto* media = WEBKIT_USER_MEDIA_PERMISSION_REQUEST(request);
    ask.user_media = true;
    ask.audio = webkit_user_media_permission_is_for_audio_device(media) != FALSE;
    ask.video = webkit_user_media_permission_is_for_video_device(media) != FALSE;
  }
  if (grant_permission(text_of(webkit_web_view_get_uri(view)), ask, policy->origin_prefix_)) {
    webkit_permission_request_allow(request);
  } else {
    webkit_permission_request_deny(request);
  }
  // Every request is allowed or denied before returning, so TRUE tells WebKit no other handler or
  // prompt is needed.
  return TRUE;
}

}  // namespace korvi::platform::gtk
