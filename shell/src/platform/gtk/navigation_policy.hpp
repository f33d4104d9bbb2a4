#pragma once

#include <webkit2/webkit2.h>

#include <string>

namespace korvi::platform::gtk {

/// Keeps the web view on our own files: navigation, new windows and permission requests go
/// through the decisions in platform/page_policy.hpp.
class NavigationPolicy {
 public:
  explicit NavigationPolicy(std::string origin_prefix);

  /// Connects the policy to `view`; the policy must outlive the view's signals.
  void attach(WebKitWebView* view);

 private:
  static gboolean on_decide_policy(WebKitWebView* view, WebKitPolicyDecision* decision,
                                   WebKitPolicyDecisionType type, gpointer self);
  static GtkWidget* on_create(WebKitWebView* view, WebKitNavigationAction* action, gpointer self);
  static gboolean on_permission_request(WebKitWebView* view, WebKitPermissionRequest* request,
                                        gpointer self);

  std::string origin_prefix_;
};

}  // namespace korvi::platform::gtk
