// Signature files arrive inside the downloaded bundle feed. Parsing and then verifying any
// of them against a fixed key must never crash, and no forged input may ever verify.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "korvi/common/minisign.hpp"

namespace {

const korvi::minisign::KeyPair& fixed_pair() {
  static const korvi::minisign::KeyPair pair = korvi::minisign::generate_key_pair();
  return pair;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  namespace ms = korvi::minisign;
  auto signature = ms::parse_signature(text);
  if (!signature) return 0;
  // The key is fresh for this process, so a signature made without it must never pass.
  ms::PublicKey key = fixed_pair().public_key;
  key.key_id = signature->key_id;
  if (ms::verify(key, *signature, text).ok()) std::abort();
  ms::Verifier streaming(key, *signature);
  streaming.update(text.substr(0, size / 2));
  streaming.update(text.substr(size / 2));
  if (streaming.finish().ok()) std::abort();
  return 0;
}
