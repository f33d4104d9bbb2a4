/*
 * Wraps libsodium for the service's random ids, tokens and codes, its SHA-256 hex digests, its
 * Argon2id password hashes and a length-checked constant-time comparison. init_crypto must succeed
 * before any other function here is called. Ids and tokens share one base64url encoder.
 */
#include "core/crypto.hpp"

#include <sodium.h>

#include <array>

namespace korvi::service {
namespace {

std::string base64url(const unsigned char* bytes, std::size_t size) {
  // The encoded length libsodium reports counts the terminating NUL, so the string is cut back to
  // the text before it: 16 bytes give 22 characters and 32 give 43.
  std::string out(sodium_base64_ENCODED_LEN(size, sodium_base64_VARIANT_URLSAFE_NO_PADDING), '\0');
  sodium_bin2base64(out.data(), out.size(), bytes, size, sodium_base64_VARIANT_URLSAFE_NO_PADDING);
  out.resize(std::char_traits<char>::length(out.c_str()));
  return out;
}

template <std::size_t N>
std::string random_base64url() {
  std::array<unsigned char, N> bytes{};
  randombytes_buf(bytes.data(), bytes.size());
  return base64url(bytes.data(), bytes.size());
}

}  // namespace

Result<void> init_crypto() {
  if (sodium_init() < 0) return fail("libsodium could not be initialised");
  return {};
}

std::string new_id() {
  return random_base64url<16>();
}

std::string new_token() {
  return random_base64url<32>();
}

std::string new_code(std::size_t length) {
  // randombytes_uniform picks an index below 36 without modulo bias, so each of the 36 characters
  // is equally likely.
  static constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::string code;
  code.reserve(length);
  for (std::size_t i = 0; i < length; ++i) {
    code.push_back(kAlphabet[randombytes_uniform(static_cast<std::uint32_t>(kAlphabet.size()))]);
  }
  return code;
}

std::string sha256_hex(std::string_view text) {
  std::array<unsigned char, crypto_hash_sha256_BYTES> digest{};
  crypto_hash_sha256(digest.data(), reinterpret_cast<const unsigned char*>(text.data()),
                     text.size());
  std::array<char, crypto_hash_sha256_BYTES * 2 + 1> hex{};
  sodium_bin2hex(hex.data(), hex.size(), digest.data(), digest.size());
  // The hex buffer holds 64 digits plus the NUL that sodium_bin2hex writes; the NUL is left out of
  // the result.
  return {hex.data(), hex.size() - 1};
}

Result<std::string> hash_password(std::string_view password, HashCost cost) {
  const bool cheap = cost == HashCost::kTestOnlyMinimal;
  const auto ops = cheap ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE;
  const auto mem = cheap ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE;
  std::array<char, crypto_pwhash_STRBYTES> out{};
  // A non-zero result is taken to mean the memory limit could not be met; on success the hash
  // string sits NUL-terminated in out.
  if (crypto_pwhash_str_alg(out.data(), password.data(), password.size(), ops, mem,
                            crypto_pwhash_ALG_ARGON2ID13) != 0) {
    return fail("password hashing ran out of memory");
  }
  return std::string(out.data());
}

bool verify_password(std::string_view password, const std::string& hash) {
  return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

bool equal_constant_time(std::string_view a, std::string_view b) {
  // Only the bytes are compared in constant time; texts of different lengths return false at once.
  if (a.size() != b.size()) return false;
  return sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace korvi::service
