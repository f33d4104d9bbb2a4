#pragma once

// Application self-update on Linux: the release feed, a signed download with progress, and
// an atomic replacement of the installed executable.

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "korvi/common/result.hpp"
#include "korvi/common/semver.hpp"
#include "ota/download.hpp"
#include "platform/shell.hpp"

namespace korvi::ota {

/// The self-update facility's command and event names, in one place.
inline constexpr std::string_view kUpdaterCheckCommand = "updater.check";
inline constexpr std::string_view kUpdaterInstallCommand = "updater.download_and_install";
inline constexpr std::string_view kUpdaterProgressEvent = "updater://progress";
/// The feed's key for this platform's download.
inline constexpr std::string_view kUpdaterPlatform = "linux-x86_64";

/// One application release as the feed describes it for this platform.
struct AppRelease {
  std::string version;
  std::string notes;
  std::string pub_date;
  std::string url;
  std::string signature;  ///< Base64 of the minisign signature file of the download.
};

/// Reads the release feed; `notes` and `pub_date` may be absent.
Result<AppRelease> parse_release_feed(std::string_view body);

/// What the self-updater is built from.
struct SelfUpdateSettings {
  std::string release_url;  ///< Without a trailing slash.
  std::string public_key;   ///< Base64 minisign public-key file.
  Semver current_version;
  /// The installed program to replace, as resolved at start-up: once it is replaced, the
  /// running process's own link names the old, deleted file.
  std::filesystem::path executable;
  std::chrono::seconds stall_timeout = kStallTimeout;
};

/// Writes `bytes` next to `target`, flushes them, gives them `target`'s permissions and
/// renames them over it, so the program on disk is always either the old or the new one.
Result<void> replace_file_atomically(const std::filesystem::path& target, std::string_view bytes);

/// The failure of an install into a folder this account can't write to.
std::string unwritable_folder_text(const std::filesystem::path& folder);

/// Adds the self-update commands to the shell: `updater.check` answers null or {version,
/// notes, pub_date, current_version}; `updater.download_and_install` downloads the release
/// the last check offered, with `updater://progress` events, verifies that it was signed
/// for that version and installs it.
void register_self_update(platform::Shell& shell, SelfUpdateSettings settings);

}  // namespace korvi::ota
