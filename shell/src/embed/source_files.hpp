#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "korvi/common/result.hpp"

namespace korvi::embed {

/// One interface file as it will be served: its request path and its bytes.
struct SourceFile {
  std::string path;  ///< With a leading '/'.
  std::string bytes;
};

/// Reads every regular file below `dist`, sorted by path so the output is reproducible.
/// Fails when the folder cannot be read or a file name could never be requested.
Result<std::vector<SourceFile>> collect_web_files(const std::filesystem::path& dist);

/// The start page compiled in when the interface was not built, so native-only builds run.
SourceFile placeholder_index();

}  // namespace korvi::embed
