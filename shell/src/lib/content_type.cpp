/*
 * Picks a web-view content type from a path's file extension by a linear scan of a fixed table,
 * adding a UTF-8 charset to textual types and falling back to application/octet-stream. Only the
 * last path segment is examined, so dots in directory names never count.
 */
#include "lib/content_type.hpp"

#include <array>
#include <cctype>
#include <utility>

namespace korvi {
namespace {

constexpr std::string_view kUtf8 = "; charset=utf-8";

// One row of the lookup table; text marks the types that get the charset suffix appended.
struct TypeByExtension {
  std::string_view extension;
  std::string_view type;
  bool text;
};

constexpr std::array kTypes{
    TypeByExtension{"html", "text/html", true},
    TypeByExtension{"htm", "text/html", true},
    TypeByExtension{"js", "text/javascript", true},
    TypeByExtension{"mjs", "text/javascript", true},
    TypeByExtension{"css", "text/css", true},
    TypeByExtension{"json", "application/json", true},
    // Source maps are JSON; the web inspector reads them with this type.
    TypeByExtension{"map", "application/json", true},
    TypeByExtension{"svg", "image/svg+xml", true},
    TypeByExtension{"txt", "text/plain", true},
    TypeByExtension{"png", "image/png", false},
    TypeByExtension{"jpg", "image/jpeg", false},
    TypeByExtension{"jpeg", "image/jpeg", false},
    TypeByExtension{"webp", "image/webp", false},
    TypeByExtension{"ico", "image/x-icon", false},
    TypeByExtension{"woff", "font/woff", false},
    TypeByExtension{"woff2", "font/woff2", false},
    TypeByExtension{"ttf", "font/ttf", false},
    // WebAssembly streaming compilation refuses any other type.
    TypeByExtension{"wasm", "application/wasm", false},
};

// Byte-wise lower-casing, so "PNG" matches the table's "png"; the unsigned char cast keeps bytes
// above 0x7F within the range tolower accepts.
std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

std::string content_type_for(std::string_view path) {
  const auto name_start = path.find_last_of('/');
  const auto name = name_start == std::string_view::npos ? path : path.substr(name_start + 1);
  // For example "/assets/Logo.PNG" gives the name "Logo.PNG" and extension "png", answered as
  // "image/png" with no charset; "archive.tar.gz" yields "gz" and falls through to octet-stream,
  // as does "file." with its empty extension.
  const auto dot = name.find_last_of('.');
  if (dot == std::string_view::npos) return "application/octet-stream";
  const auto extension = lower(name.substr(dot + 1));
  for (const auto& entry : kTypes) {
    if (entry.extension == extension) {
      std::string type(entry.type);
      if (entry.text) type += kUtf8;
      return type;
    }
  }
  return "application/octet-stream";
}

}  // namespace korvi
