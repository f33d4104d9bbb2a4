#pragma once

// Small file helpers for tests that work with real files and real tools.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

namespace korvi::testing {

/// The whole content of a file, or an empty text when it cannot be read.
inline std::string read_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

/// Writes `text` to `path`, creating its parent folders.
inline void write_text(const std::filesystem::path& path, std::string_view text) {
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

}  // namespace korvi::testing
