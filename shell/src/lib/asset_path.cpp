#include "lib/asset_path.hpp"

namespace korvi {
namespace {

// Characters that either change how a path is resolved on some platform or have no
// business in the name of a built interface file.
bool forbidden_char(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 || byte == 0x7f || c == '\\' || c == ':';
}

bool plain_component(std::string_view part) {
  if (part.empty() || part == "." || part == "..") return false;
  for (char c : part) {
    if (forbidden_char(c)) return false;
  }
  return true;
}

}  // namespace

std::optional<std::string> safe_relative_path(std::string_view path) {
  const auto first = path.find_first_not_of('/');
  if (first == std::string_view::npos) return std::nullopt;
  path.remove_prefix(first);

  std::size_t start = 0;
  while (true) {
    const auto slash = path.find('/', start);
    const auto part = path.substr(start, slash == std::string_view::npos ? slash : slash - start);
    if (!plain_component(part)) return std::nullopt;
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return std::string(path);
}

}  // namespace korvi
