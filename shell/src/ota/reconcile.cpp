/*
 * Decides at start-up, from the stored record, which bundle is active and which folder serves.
 */
#include "ota/reconcile.hpp"

#include "ota/record_file.hpp"

namespace korvi::ota {

bool has_start_page(const std::filesystem::path& folder) {
  std::error_code error;
  return std::filesystem::is_regular_file(folder / "index.html", error);
}

Reconciled reconcile(std::optional<UpdateRecord> loaded, const std::string& fingerprint,
                     const Semver& app_version, const std::filesystem::path& update_dir) {
  // A record of another build describes bundles made for a different compiled-in interface.
  UpdateRecord record = (loaded && loaded->fingerprint == fingerprint) ? std::move(*loaded)
                                                                       : fresh_record(fingerprint);
  // The bundle that went live last time ended the process without confirming itself.
  if (record.pending) {
    // Marked bad so that decide answers nothing new when the feed offers this version again.
    if (record.active) record.bad.push_back(*record.active);
    record.active.reset();
    record.pending = false;
  }
  if (record.staged) {
    std::string staged = std::move(*record.staged);
    // Staged never survives a start: it becomes active on probation, or is dropped when it is
    // marked bad.
    record.staged.reset();
    if (!is_bad(record, staged)) {
      record.active = std::move(staged);
      record.pending = true;
    }
  }
  Reconciled result;
  if (record.active) {
    const auto version = parse_semver(*record.active);
    const auto folder = bundle_folder(update_dir, *record.active);
    // Served only when newer than the application and complete: with app 2.0.0 an active "1.9.0"
    // is cleared, not marked bad, and the compiled-in interface serves.
    if (version && *version > app_version && has_start_page(folder)) {
      result.serving_root = folder;
    } else {
      record.active.reset();
      record.pending = false;
    }
  }
  result.record = std::move(record);
  return result;
}

}  // namespace korvi::ota
