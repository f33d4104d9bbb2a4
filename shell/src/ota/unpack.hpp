#pragma once

#include <filesystem>
#include <string_view>

#include "korvi/common/result.hpp"

namespace korvi::ota {

/// Reads a gzip tar archive held in memory and writes its regular files and directories under
/// `working_folder` (which exists and is empty); every other entry kind is skipped.
/// Fails with "unsafe path in the bundle: {path}" or the reader's/system's error text; on
/// failure the caller deletes the working folder.
Result<void> unpack_bundle(std::string_view archive, const std::filesystem::path& working_folder);

}  // namespace korvi::ota
