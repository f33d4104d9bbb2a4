// Public and secret key files come from settings and from disk; neither parser may crash on
// any text, and a key that parses must come out of its own file format unchanged.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "korvi/common/minisign.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  namespace ms = korvi::minisign;
  if (auto key = ms::parse_public_key(text)) {
    ms::KeyPair pair;
    pair.public_key = *key;
    auto again = ms::parse_public_key(ms::public_key_file(pair));
    if (!again || again->key != key->key || again->key_id != key->key_id) std::abort();
  }
  (void)ms::parse_secret_key(text);
  if (auto decoded = ms::decode_base64_text(text)) (void)ms::parse_public_key(*decoded);
  return 0;
}
