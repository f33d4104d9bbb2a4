#include "lib/asset_path.hpp"

#include <cctype>

namespace korvi {
namespace {

// Characters that either change how a path is resolved on some platform or have no
// business in the name of a built interface file.
bool forbidden_char(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 || byte == 0x7f || c == '\\' || c == ':';
}

// Windows opens these as devices whatever the folder or extension ("assets/con.js" is the
// console), and a read from one can block forever.
bool windows_device_name(std::string_view part) {
  const auto base = part.substr(0, part.find('.'));
  std::string upper;
  for (char c : base) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (upper == "CON" || upper == "PRN" || upper == "AUX" || upper == "NUL") return true;
  return upper.size() == 4 && (upper.starts_with("COM") || upper.starts_with("LPT")) &&
         upper[3] >= '1' && upper[3] <= '9';
}

bool plain_component(std::string_view part) {
  if (part.empty() || part == "." || part == "..") return false;
  for (char c : part) {
    if (forbidden_char(c)) return false;
  }
  // Windows strips a trailing dot or space, so "index.html." would name another file.
  if (part.back() == '.' || part.back() == ' ') return false;
  return !windows_device_name(part);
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
