#pragma once

#include <filesystem>
#include <string_view>

#include "korvi/common/result.hpp"

namespace korvi::embed {

/// Writes `bytes` to `file`, creating its folder; leaves an unchanged file untouched so
/// that the build does not recompile what did not change.
Result<void> write_if_changed(const std::filesystem::path& file, std::string_view bytes);

/// Reads a whole file.
Result<std::string> read_whole_file(const std::filesystem::path& file);

}  // namespace korvi::embed
