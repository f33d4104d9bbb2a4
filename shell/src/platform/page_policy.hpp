#pragma once

#include <string_view>

namespace korvi {

/// True when `uri` is an address of our own origin, whose prefix is e.g. "korvi-app://main/".
bool is_own_uri(std::string_view uri, std::string_view origin_prefix);

/// The kinds of decision the web view asks the shell for.
enum class PolicyKind { navigation, new_window, response };

/// The shell's answer to a policy decision.
enum class PolicyAnswer { use, ignore, web_view_default };

/// Decides whether the view may go to `target_uri`. The view only ever shows our own files;
/// links elsewhere are refused here and reach the browser through the open-link command.
/// New windows are never opened; responses are left to the web view.
PolicyAnswer decide_policy(PolicyKind kind, std::string_view target_uri,
                           std::string_view origin_prefix);

/// What a page asks for through a permission request.
struct PermissionAsk {
  bool user_media = false;  ///< A camera or microphone request; everything else is refused.
  bool audio = false;
  bool video = false;
};

/// Whether the page at `page_uri` gets what it asks for. Voice chat needs the microphone, so
/// our own pages get microphone-only requests; nothing else is ever granted.
bool grant_permission(std::string_view page_uri, const PermissionAsk& ask,
                      std::string_view origin_prefix);

}  // namespace korvi
