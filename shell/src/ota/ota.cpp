/*
 * Drives an interface bundle through start-up reconciliation, applying, confirming and rolling
 * back when its watchdog fires before a confirm. Each method changes the record in a short block
 * under record_mutex_ and only afterwards sets the serving root, saves, prunes or calls the reload
 * hook. save() locks record_mutex_ itself, so it must be called with that lock released.
 */
#include "ota/ota.hpp"

#include "ota/reconcile.hpp"
#include "ota/record_file.hpp"

namespace korvi::ota {

Ota::Ota(OtaSettings settings) : settings_(std::move(settings)) {
  auto reconciled = reconcile(load_record(settings_.update_dir), settings_.fingerprint,
                              settings_.app_version, settings_.update_dir);
  record_ = std::move(reconciled.record);
  serving_root_->set(std::move(reconciled.serving_root));
  (void)save();  // A failed save keeps the in-memory record; the next one catches up.
  prune();
}

Ota::~Ota() = default;

platform::Json Ota::status() const {
  std::lock_guard lock(record_mutex_);
  platform::Json answer = platform::Json::object();
  answer["enabled"] = settings_.public_key.has_value();
  answer["active"] = record_.active ? platform::Json(*record_.active) : platform::Json(nullptr);
  answer["staged"] = record_.staged ? platform::Json(*record_.staged) : platform::Json(nullptr);
  return answer;
}

UpdateRecord Ota::record() const {
  std::lock_guard lock(record_mutex_);
  return record_;
}

std::optional<std::string> Ota::probation_version() const {
  std::lock_guard lock(record_mutex_);
  if (record_.pending && record_.active) return record_.active;
  return std::nullopt;
}

std::string Ota::feed_url() const {
  return settings_.release_url + "/desktop/ota/" + settings_.fingerprint + "/latest.json";
}

Result<void> Ota::save() {
  std::lock_guard lock(record_mutex_);
  return save_record(settings_.update_dir, record_);
}

void Ota::prune() {
  std::vector<std::string> keep;
  {
    std::lock_guard lock(record_mutex_);
    // The versions whose folders survive, copied under the lock so the filesystem work runs
    // outside it.
    if (record_.active) keep.push_back(*record_.active);
    if (record_.staged) keep.push_back(*record_.staged);
  }
  prune_bundles(settings_.update_dir, keep);
}

bool Ota::apply() {
  std::string version;
  {
    // Staged becomes active and pending in one locked step, so status never sees the version in
    // both places or in neither.
    std::lock_guard lock(record_mutex_);
    if (!record_.staged) return false;
    version = std::move(*record_.staged);
    record_.staged.reset();
    record_.active = version;
    record_.pending = true;
  }
  serving_root_->set(bundle_folder(settings_.update_dir, version));
  (void)save();
  start_watchdog(std::move(version));
  return true;
}

void Ota::confirm() {
  bool was_pending = false;
  {
    std::lock_guard lock(record_mutex_);
    was_pending = record_.pending;
    record_.pending = false;
  }
  // A confirm with nothing pending writes nothing to disk.
  if (!was_pending) return;
  (void)save();
  prune();
}

void Ota::on_rollback(std::function<void()> reload) {
  std::lock_guard lock(hook_mutex_);
  reload_ = std::move(reload);
}

void Ota::start_watchdog(std::string version) {
  watchdogs_.start(settings_.confirm_window,
                   [this, version = std::move(version)] { roll_back(version); });
}

void Ota::roll_back(const std::string& version) {
  {
    std::lock_guard lock(record_mutex_);
    // Confirmed in time, or another version went live meanwhile: nothing to undo.
    if (!record_.pending || record_.active != version) return;
    record_.active.reset();
    record_.pending = false;
    record_.bad.push_back(version);
  }
  // Serving falls back to the compiled-in interface before the page is asked to reload.
  serving_root_->set(std::nullopt);
  (void)save();
  std::function<void()> reload;
  {
    std::lock_guard lock(hook_mutex_);
    // The hook is copied under its lock and called outside it, so a long reload does not block
    // on_rollback.
    reload = reload_;
  }
  if (reload) reload();
}

}  // namespace korvi::ota
