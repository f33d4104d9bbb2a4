#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "korvi/common/result.hpp"

namespace korvi::publish {

/// Who may read a written file, and whether it may run.
enum class Access { everyone, owner_only, program };

/// Reads a whole file.
Result<std::string> read_file(const std::filesystem::path& path);

/// Writes a whole file under a temporary name and moves it into place, so readers of the
/// release folder never see half a file. Parent folders are created.
Result<void> write_file(const std::filesystem::path& path, std::string_view content,
                        Access access = Access::everyone);

}  // namespace korvi::publish
