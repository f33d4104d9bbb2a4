#pragma once

#include <filesystem>
#include <string>

#include "korvi/common/result.hpp"

namespace korvi::publish {

/// Packs the files and folders under `folder` into a gzip-compressed pax tar archive, paths
/// relative to the folder and in sorted order. Links and special files are refused.
Result<std::string> pack_folder(const std::filesystem::path& folder);

}  // namespace korvi::publish
