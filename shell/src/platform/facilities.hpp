#pragma once

// Desktop facilities beyond the window: links, clipboard, notifications, deep-link
// registration and restarting. Toolkit-neutral declarations; each platform implements them.

#include <optional>
#include <string>
#include <vector>

#include "korvi/common/result.hpp"
#include "platform/shell.hpp"

namespace korvi::platform {

/// Hands a URL to the system's default handler for its scheme. Blocks; call it from a
/// worker thread. Answers the system's own error text on failure.
Result<void> open_with_default_handler(const std::string& url);

/// Adds the clipboard commands (text and images) to the shell.
void register_clipboard(Shell& shell);

/// Adds the desktop-notification commands to the shell; `app_name` names the sender.
void register_notifications(Shell& shell, std::string app_name);

/// Makes `executable` the current user's handler of `scheme:` links through an installed
/// desktop entry whose command passes the link after "--". Answers the reason on failure.
Result<void> register_scheme_handler(const std::string& scheme, const std::string& app_id,
                                     const std::string& display_name,
                                     const std::string& executable);

/// Replaces the running program with a fresh start of `executable` (the installed path,
/// which a self-update may have filled with a new program), given `args` (without the
/// program name). Answers only when that failed.
Result<void> restart_process(const std::string& executable, const std::vector<std::string>& args);

}  // namespace korvi::platform

namespace korvi::platform {

/// The per-user folder for the application's data (`app_id` inside the platform's
/// application-data folder), or nothing when it cannot be resolved.
std::optional<std::string> data_directory(const std::string& app_id);

}  // namespace korvi::platform
