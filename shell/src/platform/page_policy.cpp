/*
 * Answers the web view's navigation and permission questions with one test: whether an address
 * begins with the origin prefix. Own addresses may be navigated to, new windows are refused, and
 * responses fall through to the web view's default.
 */
#include "platform/page_policy.hpp"

namespace korvi {

bool is_own_uri(std::string_view uri, std::string_view origin_prefix) {
  return uri.starts_with(origin_prefix);
}

PolicyAnswer decide_policy(PolicyKind kind, std::string_view target_uri,
                           std::string_view origin_prefix) {
  switch (kind) {
    case PolicyKind::navigation:
      return is_own_uri(target_uri, origin_prefix) ? PolicyAnswer::use : PolicyAnswer::ignore;
    case PolicyKind::new_window:
      return PolicyAnswer::ignore;
    case PolicyKind::response:
      break;
  }
  return PolicyAnswer::web_view_default;
}

bool grant_permission(std::string_view page_uri, const PermissionAsk& ask,
                      std::string_view origin_prefix) {
  // A request for audio together with video is refused as a whole, even from an own page.
  return is_own_uri(page_uri, origin_prefix) && ask.user_media && ask.audio && !ask.video;
}

}  // namespace korvi
