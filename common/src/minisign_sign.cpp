// Making minisign keys and pre-hashed signatures, for the publishing tool and the tests.

#include <sodium.h>

#include <algorithm>
#include <vector>

#include "korvi/common/base64.hpp"
#include "korvi/common/minisign.hpp"
#include "minisign_format.hpp"
#include "sodium_init.hpp"

namespace korvi::minisign {

using namespace detail;

// Wipes the key bytes whenever a SecretKey is destroyed, including the one inside a KeyPair. The
// key id is not wiped.
SecretKey::~SecretKey() {
  sodium_memzero(key.data(), key.size());
}

KeyPair generate_key_pair() {
  korvi::detail::ensure_sodium();
  KeyPair pair;
  crypto_sign_keypair(pair.public_key.key.data(), pair.secret_key.key.data());
  // The key id is eight random bytes, unrelated to the key itself.
  randombytes_buf(pair.public_key.key_id.data(), pair.public_key.key_id.size());
  // The secret key gets the same id, so its signatures carry the id that Verifier::finish compares
  // against the public key.
  pair.secret_key.key_id = pair.public_key.key_id;
  return pair;
}

namespace {

// A comment is one line of the file; a line break inside would end it early and corrupt the
// file, so breaks become spaces.
std::string one_line(std::string_view text) {
  std::string line(text);
  // Each CR and each LF becomes its own space, so "a\r\nb" becomes "a  b".
  std::replace_if(
      line.begin(), line.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
  return line;
}

}  // namespace

// Makes a pre-hashed "ED" signature: the message is hashed with unkeyed 64-byte BLAKE2b and the
// digest is signed with Ed25519. A global signature then covers that signature followed by the
// one-line trusted comment. The result is the four lines parse_signature expects.
std::string sign(const SecretKey& key, std::string_view message, std::string_view trusted_comment,
                 std::string_view untrusted_comment) {
  korvi::detail::ensure_sodium();
  std::array<unsigned char, crypto_generichash_BYTES_MAX> digest{};
  crypto_generichash(digest.data(), digest.size(),
                     reinterpret_cast<const unsigned char*>(message.data()), message.size(),
                     nullptr, 0);
  std::array<unsigned char, crypto_sign_BYTES> signature{};
  crypto_sign_detached(signature.data(), nullptr, digest.data(), digest.size(), key.key.data());

  // The comment is reduced to one line before it is signed, so the global signature covers the
  // exact bytes parse_signature will read back.
  const std::string trusted = one_line(trusted_comment);
  std::vector<unsigned char> global_input(signature.begin(), signature.end());
  global_input.insert(global_input.end(), trusted.begin(), trusted.end());
  std::array<unsigned char, crypto_sign_BYTES> global{};
  crypto_sign_detached(global.data(), nullptr, global_input.data(), global_input.size(),
                       key.key.data());

  std::string blob(kAlgorithmPrehashed);
  blob.append(reinterpret_cast<const char*>(key.key_id.data()), key.key_id.size());
  blob.append(reinterpret_cast<const char*>(signature.data()), signature.size());
  return std::string(kUntrustedPrefix) + one_line(untrusted_comment) + "\n" + base64_encode(blob) +
         "\n" + std::string(kTrustedPrefix) + trusted + "\n" +
         base64_encode(
             std::string_view(reinterpret_cast<const char*>(global.data()), global.size())) +
         "\n";
}

}  // namespace korvi::minisign
