/*
 * Converts bytes to and from padded base64 in the standard alphabet through libsodium, which is
 * set up before each use.
 */
#include "korvi/common/base64.hpp"

#include <sodium.h>

#include "sodium_init.hpp"

namespace korvi {

std::string base64_encode(std::string_view bytes) {
  detail::ensure_sodium();
  constexpr int kVariant = sodium_base64_VARIANT_ORIGINAL;
  std::string out(sodium_base64_encoded_len(bytes.size(), kVariant), '\0');
  sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                    bytes.size(), kVariant);
  out.resize(out.size() - 1);  // The encoder writes a terminating NUL.
  return out;
}

Result<std::string> base64_decode(std::string_view text) {
  detail::ensure_sodium();
  // Four characters decode to at most three bytes, and the extra three leave room for a short
  // final group: eight characters get nine bytes.
  std::string out(text.size() / 4 * 3 + 3, '\0');
  std::size_t length = 0;
  const char* end = nullptr;
  const int rc =
      sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(),
                        text.size(), nullptr, &length, &end, sodium_base64_VARIANT_ORIGINAL);
  // The decoder stops at the first character it can't take, so any text left after that point
  // fails too.
  if (rc != 0 || end != text.data() + text.size()) return fail("Not valid base64");
  out.resize(length);
  return out;
}

}  // namespace korvi
