#pragma once

// The update directory on disk: reading and crash-safe writing of `state.json`, and removal
// of bundle folders the record no longer names.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "korvi/common/result.hpp"
#include "ota/record.hpp"

namespace korvi::ota {

/// `state.json` inside the update directory.
std::filesystem::path record_path(const std::filesystem::path& update_dir);

/// The folder that holds one folder per unpacked bundle.
std::filesystem::path bundles_path(const std::filesystem::path& update_dir);

/// The folder of bundle `version`.
std::filesystem::path bundle_folder(const std::filesystem::path& update_dir,
                                    const std::string& version);

/// Reads `state.json`; a missing, unreadable or invalid file answers nothing.
std::optional<UpdateRecord> load_record(const std::filesystem::path& update_dir);

/// Writes the record so that a crash at any moment leaves either the old or the new text in
/// `state.json`: full text to `state.json.tmp`, flushed to disk, renamed over the old file,
/// and the directory flushed so the rename itself survives a power cut.
Result<void> save_record(const std::filesystem::path& update_dir, const UpdateRecord& record);

/// Deletes every entry of `bundles` whose name is not in `keep`; best effort.
void prune_bundles(const std::filesystem::path& update_dir, const std::vector<std::string>& keep);

}  // namespace korvi::ota
