#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>

#include "korvi/common/result.hpp"
#include "korvi/common/semver.hpp"
#include "ota/download.hpp"
#include "ota/record.hpp"
#include "ota/serving_root.hpp"
#include "ota/watchdog.hpp"
#include "platform/shell.hpp"

namespace korvi::ota {

/// How long a freshly activated bundle has to confirm itself.
inline constexpr std::chrono::milliseconds kConfirmWindow{60'000};

/// What the update manager is built from.
struct OtaSettings {
  std::filesystem::path update_dir;
  std::optional<std::string> public_key;  ///< Base64 minisign key file; none = updates off.
  Semver app_version;
  std::string fingerprint;  ///< Build fingerprint of the compiled-in interface.
  std::string release_url;  ///< Base address of the release server, without a trailing slash.
  std::chrono::milliseconds confirm_window = kConfirmWindow;
  /// How long a download may make no progress before the fetch gives up.
  std::chrono::seconds stall_timeout = kStallTimeout;
};

/// The interface-bundle update manager: owns the update record (behind one mutex) and the
/// serving root (behind its own reader-writer lock); the two locks are never held together.
class Ota {
 public:
  /// Loads and reconciles the record, saves it and prunes stale bundle folders.
  explicit Ota(OtaSettings settings);
  ~Ota();
  Ota(const Ota&) = delete;
  Ota& operator=(const Ota&) = delete;
  Ota(Ota&&) = delete;
  Ota& operator=(Ota&&) = delete;

  /// `enabled`, `active`, `staged`, in that order.
  platform::Json status() const;
  /// Stages a newer signed bundle from the release server: its version, or null when there
  /// is nothing new. A stop request cancels its downloads.
  Result<platform::Json> fetch(const std::stop_token& stop = {});
  /// Makes the staged bundle live and starts its confirmation watchdog; false when none.
  bool apply();
  /// Ends the probation of the running bundle, if any.
  void confirm();

  /// The version on probation (active and not yet confirmed), if any.
  std::optional<std::string> probation_version() const;
  /// Rolls `version` back unless it confirmed or was replaced by the end of the window.
  void start_watchdog(std::string version);
  /// Called after a rollback has been recorded, to reload the page (from any thread).
  void on_rollback(std::function<void()> reload);

  /// The root the bundle-aware asset provider reads.
  std::shared_ptr<const ServingRoot> serving_root() const { return serving_root_; }
  /// A copy of the in-memory record.
  UpdateRecord record() const;
  /// The bundle feed of this build.
  std::string feed_url() const;

 private:
  Result<void> save();
  void prune();
  void roll_back(const std::string& version);
  Result<platform::Json> download_and_stage(const std::string& version, const std::string& url,
                                            const std::string& signature,
                                            const DownloadControl& control);

  const OtaSettings settings_;
  // Fetches run one at a time: two downloads of one version would share a working folder.
  // Held across the network, so it is never the record's mutex; the downloads' stall
  // time-out bounds how long a stalled server can hold the next fetch.
  std::mutex fetch_mutex_;
  mutable std::mutex record_mutex_;
  UpdateRecord record_;
  std::shared_ptr<ServingRoot> serving_root_ = std::make_shared<ServingRoot>();
  std::mutex hook_mutex_;
  std::function<void()> reload_;
  // Last, so its threads are joined before anything they use goes away.
  Watchdogs watchdogs_;
};

/// Adds `ota_status`, `ota_fetch`, `ota_apply` and `ota_confirm` to the shell.
void register_ota_commands(platform::Shell& shell, Ota& ota);

}  // namespace korvi::ota
