#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "korvi/common/result.hpp"

namespace korvi::ota {

/// Splits an archive entry path into the names it creates below the bundle folder, dropping
/// `.` and empty parts; a root, drive or network prefix or a `..` part fails with
/// "unsafe path in the bundle: {path}". Both `/` and `\\` separate parts.
Result<std::vector<std::string>> bundle_path_parts(std::string_view path);

/// Reads a gzip tar archive held in memory and writes its regular files and directories under
/// `working_folder` (which exists and is empty); every other entry kind is skipped.
/// Fails with "unsafe path in the bundle: {path}" or the reader's/system's error text; on
/// failure the caller deletes the working folder.
Result<void> unpack_bundle(std::string_view archive, const std::filesystem::path& working_folder);

}  // namespace korvi::ota
