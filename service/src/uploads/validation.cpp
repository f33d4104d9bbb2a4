/*
 * Checks a new upload's name, media type and declared size before any record is created, and
 * returns the first refusal as a ready reply. The checks run in that order, and the first failure
 * ends them.
 */
#include "uploads/validation.hpp"

#include <string>

#include "core/text.hpp"
#include "uploads/storage.hpp"

namespace korvi::service::uploads {
namespace {

constexpr std::size_t kMaxName = 255;
constexpr std::size_t kMaxMime = 255;

// Catches bytes below 0x20 and DEL; bytes from 0x80 up pass, so multi-byte UTF-8 names are kept.
bool has_control(std::string_view text) {
  for (const char ch : text) {
    const auto byte = static_cast<unsigned char>(ch);
    if (byte < 0x20 || byte == 0x7f) return true;
  }
  return false;
}

}  // namespace

std::optional<Reply> check_new_file(std::string_view name, std::string_view mime,
                                    std::int64_t size) {
  // Length is counted in UTF-16 units, so a character outside the Basic Multilingual Plane counts
  // as two of the 255. A name made only of whitespace is refused.
  const bool bad_name = trim(name).empty() || utf16_length(name) > kMaxName || has_control(name) ||
                        name.find('/') != std::string_view::npos ||
                        name.find('\\') != std::string_view::npos || name == "." || name == "..";
  if (bad_name) {
    return fail(400, "FILE_NAME_INVALID",
                "that file name can't be used: rename the file and try again");
  }
  // An empty media type is accepted; the mime is measured in bytes.
  if (mime.size() > kMaxMime || has_control(mime)) {
    return fail(400, "FILE_TYPE_INVALID", "that file's type can't be read");
  }
  if (size <= 0) return fail(400, "FILE_EMPTY", std::string(name) + " is empty");
  // 26214400 is 25 × 1048576, which is what the message calls 25 MB: 26214400 bytes pass and
  // 26214401 are refused.
  if (size > kMaxFileSize) {
    return fail(413, "UPLOAD_TOO_LARGE", std::string(name) + " is larger than 25 MB");
  }
  return std::nullopt;
}

}  // namespace korvi::service::uploads
