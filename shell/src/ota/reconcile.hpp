#pragma once

// Start-up reconciliation of the update record: forget records of other builds, condemn a
// bundle that never confirmed, promote the staged bundle, and pick what serves.

#include <filesystem>
#include <optional>
#include <string>

#include "korvi/common/semver.hpp"
#include "ota/record.hpp"

namespace korvi::ota {

/// The record to keep and the folder to serve from (none for the compiled-in interface).
struct Reconciled {
  UpdateRecord record;
  std::optional<std::filesystem::path> serving_root;
};

/// Reconciles `loaded` (nothing when there was no valid record) for this build.
Reconciled reconcile(std::optional<UpdateRecord> loaded, const std::string& fingerprint,
                     const Semver& app_version, const std::filesystem::path& update_dir);

/// Whether `folder/index.html` is a regular file.
bool has_start_page(const std::filesystem::path& folder);

}  // namespace korvi::ota
