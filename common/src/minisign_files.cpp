// Reading and writing the text files of minisign: public keys, signatures, secret keys.

#include <sodium.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "korvi/common/base64.hpp"
#include "korvi/common/minisign.hpp"
#include "korvi/common/utf8.hpp"
#include "minisign_format.hpp"
#include "sodium_init.hpp"

namespace korvi::minisign {
namespace detail {

// Cuts the text at each line feed and trims one carriage return per line; empty lines inside the
// text are kept, so the exact line counts callers demand still reject stray blanks. For example
// "a\r\nb\n\n" gives "a", "b" and "", and the loop below drops the trailing "", leaving two lines.
// Empty text gives no lines.
std::vector<std::string_view> split_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    // With no line feed, end is npos and npos + 1 wraps to 0, so removing that prefix would read
    // the same line forever.
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

namespace {

// Strips the listed whitespace from both ends. Empty or all-blank input gives an empty view.
std::string_view trim(std::string_view text) {
  constexpr std::string_view kBlanks = " \t\r\n\v\f";
  const auto first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  // The length is the last non-blank index minus the first, plus one. For "  ab " that is 3 - 2 +
  // 1 = 2.
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

}  // namespace

// Whitespace around the line is ignored. out is replaced only on success, so after false it still
// holds what it held before.
bool decode_line(std::string_view line, std::size_t expected_size, std::string& out) {
  auto decoded = base64_decode(trim(line));
  if (!decoded || decoded->size() != expected_size) return false;
  out = std::move(*decoded);
  return true;
}

// Walks the id from its last byte to its first, writing two upper-case hex digits per byte. Bytes
// 01 02 03 04 05 06 07 08 print as "0807060504030201".
std::string key_id_hex(const unsigned char* key_id) {
  std::string hex;
  // Three chars hold the two digits plus the terminating NUL that snprintf writes.
  std::array<char, 3> digits{};
  for (std::size_t i = kKeyIdBytes; i-- > 0;) {
    std::snprintf(digits.data(), digits.size(), "%02X", key_id[i]);
    hex += digits.data();
  }
  return hex;
}

}  // namespace detail

using namespace detail;

namespace {

// Copies the first N bytes of from with no bounds check. Callers pass views into blobs whose total
// size decode_line has already checked.
template <std::size_t N>
void copy_bytes(std::array<unsigned char, N>& to, std::string_view from) {
  std::memcpy(to.data(), from.data(), N);
}

bool starts_with(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

}  // namespace

// Layout faults report kInvalidEncoding. A well-formed blob whose tag is not "Ed" reports
// kUnsupportedAlgorithm instead.
Result<PublicKey> parse_public_key(std::string_view file_text) {
  const auto lines = split_lines(file_text);
  std::string blob;
  if (lines.size() != 2 || !starts_with(lines[0], kUntrustedPrefix) ||
      !decode_line(lines[1], kPublicKeyBlob, blob)) {
    return fail(std::string(kInvalidEncoding));
  }
  const std::string_view view = blob;
  if (view.substr(0, 2) != kAlgorithmEd) return fail(std::string(kUnsupportedAlgorithm));
  PublicKey key;
  // The key id starts at offset 2 and the key at 2 + kKeyIdBytes = 10.
  copy_bytes(key.key_id, view.substr(2));
  copy_bytes(key.key, view.substr(2 + kKeyIdBytes));
  return key;
}

// Needs exactly four lines: an untrusted comment, the kSignatureBlob-byte blob, the trusted
// comment, and the 64-byte global signature in base64.
Result<Signature> parse_signature(std::string_view file_text) {
  const auto lines = split_lines(file_text);
  std::string blob;
  std::string global;
  if (lines.size() != 4 || !starts_with(lines[0], kUntrustedPrefix) ||
      !decode_line(lines[1], kSignatureBlob, blob) || !starts_with(lines[2], kTrustedPrefix) ||
      !decode_line(lines[3], 64, global)) {
    return fail(std::string(kInvalidEncoding));
  }
  const std::string_view view = blob;
  Signature signature;
  const auto algorithm = view.substr(0, 2);
  // Verifier reads prehashed to decide whether it checks the signature against the BLAKE2b-512
  // digest or against the raw message.
  if (algorithm == kAlgorithmPrehashed) {
    signature.prehashed = true;
  } else if (algorithm == kAlgorithmEd) {
    signature.prehashed = false;
  } else {
    return fail(std::string(kUnexpectedAlgorithm));
  }
  copy_bytes(signature.key_id, view.substr(2));
  copy_bytes(signature.signature, view.substr(2 + kKeyIdBytes));
  // The trusted comment is kept byte for byte after its prefix, because the global signature
  // covers exactly these bytes.
  signature.trusted_comment = std::string(lines[2].substr(kTrustedPrefix.size()));
  copy_bytes(signature.global_signature, global);
  return signature;
}

// Unlike decode_line, this accepts any decoded length, but the bytes must be valid UTF-8. A base64
// error is passed through unchanged.
Result<std::string> decode_base64_text(std::string_view text) {
  auto decoded = base64_decode(trim(text));
  if (!decoded) return decoded.error();
  if (!is_valid_utf8(*decoded)) return fail("The decoded text is not valid UTF-8");
  return decoded;
}

// Writes the two-line layout that parse_public_key reads, with the hex key id on the comment line,
// so the output parses back to the same key.
std::string public_key_file(const KeyPair& pair) {
  const auto& key = pair.public_key;
  std::string blob(kAlgorithmEd);
  blob.append(reinterpret_cast<const char*>(key.key_id.data()), key.key_id.size());
  blob.append(reinterpret_cast<const char*>(key.key.data()), key.key.size());
  return std::string(kUntrustedPrefix) + "minisign public key " + key_id_hex(key.key_id.data()) +
         "\n" + base64_encode(blob) + "\n";
}

namespace {

// Minisign's checksum of a secret key: BLAKE2b-256 over the algorithm, key id and key.
std::array<unsigned char, 32> secret_key_checksum(const SecretKey& key) {
  korvi::detail::ensure_sodium();
  std::array<unsigned char, 32> sum{};
  crypto_generichash_state state;
  // An unkeyed hash with a 32-byte output. The updates must come in the order tag, id, key, or
  // stored checksums will not match.
  crypto_generichash_init(&state, nullptr, 0, sum.size());
  crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(kAlgorithmEd.data()),
                            kAlgorithmEd.size());
  crypto_generichash_update(&state, key.key_id.data(), key.key_id.size());
  crypto_generichash_update(&state, key.key.data(), key.key.size());
  crypto_generichash_final(&state, sum.data(), sum.size());
  return sum;
}

// Holds secret bytes and wipes them when it goes out of scope.
class WipedBytes {
 public:
  std::string bytes;
  WipedBytes() = default;
  // With copy and move removed, each secret buffer lives only in the one object whose destructor
  // wipes it.
  WipedBytes(const WipedBytes&) = delete;
  WipedBytes& operator=(const WipedBytes&) = delete;
  WipedBytes(WipedBytes&&) = delete;
  WipedBytes& operator=(WipedBytes&&) = delete;
  // Zeroes the bytes before the string frees them, on every exit path including early returns.
  ~WipedBytes() { sodium_memzero(bytes.data(), bytes.size()); }
};

}  // namespace

// Lays out 54 header bytes, then the 8-byte id, the 64-byte key and the 32-byte checksum, 158
// bytes in all; parse_secret_key reads the same layout.
std::string secret_key_file(const KeyPair& pair) {
  const auto& key = pair.secret_key;
  WipedBytes blob;
  // Reserving the full size first keeps the appends below from moving the secret bytes to a new,
  // larger buffer.
  blob.bytes.reserve(kSecretKeyBlob);
  blob.bytes.append(kAlgorithmEd);
  // No key derivation: the key is stored unencrypted, so salt and limits stay zero.
  blob.bytes.append(2, '\0');
  blob.bytes.append("B2");
  blob.bytes.append(32 + 8 + 8, '\0');
  blob.bytes.append(reinterpret_cast<const char*>(key.key_id.data()), key.key_id.size());
  blob.bytes.append(reinterpret_cast<const char*>(key.key.data()), key.key.size());
  const auto sum = secret_key_checksum(key);
  blob.bytes.append(reinterpret_cast<const char*>(sum.data()), sum.size());
  // The base64 text also encodes the secret, so it is wiped as well. The returned string is a
  // separate copy owned by the caller.
  WipedBytes encoded;
  encoded.bytes = base64_encode(blob.bytes);
  return std::string(kUntrustedPrefix) + "minisign secret key (unencrypted)\n" + encoded.bytes +
         "\n";
}

Result<SecretKey> parse_secret_key(std::string_view file_text) {
  const auto lines = split_lines(file_text);
  WipedBytes blob;
  if (lines.size() != 2 || !starts_with(lines[0], kUntrustedPrefix) ||
      !decode_line(lines[1], kSecretKeyBlob, blob.bytes)) {
    return fail(std::string(kInvalidEncoding));
  }
  const std::string_view view = blob.bytes;
  if (view.substr(0, 2) != kAlgorithmEd || view.substr(4, 2) != "B2") {
    return fail(std::string(kUnsupportedAlgorithm));
  }
  // The length is given explicitly because a view made from a plain "\0\0" literal would stop at
  // the first NUL and be empty.
  if (view.substr(2, 2) != std::string_view("\0\0", 2)) {
    return fail("The secret key is protected by a password; make one with minisign -G -W");
  }
  // Offset 54 comes after the three two-byte tags, the 32-byte salt and the two 8-byte limits. The
  // key follows at 62 and the checksum at 126.
  constexpr std::size_t kKeyIdAt = 2 + 2 + 2 + 32 + 8 + 8;
  SecretKey key;
  copy_bytes(key.key_id, view.substr(kKeyIdAt));
  copy_bytes(key.key, view.substr(kKeyIdAt + kKeyIdBytes));
  // Minisign leaves the checksum of unencrypted keys zero; any other value must match.
  const auto stored = view.substr(kKeyIdAt + kKeyIdBytes + 64);
  const auto expected = secret_key_checksum(key);
  const bool zero = std::all_of(stored.begin(), stored.end(), [](char c) { return c == '\0'; });
  // sodium_memcmp takes the same time wherever the bytes differ. A mismatch reports
  // kInvalidEncoding.
  if (!zero && sodium_memcmp(stored.data(), expected.data(), expected.size()) != 0) {
    return fail(std::string(kInvalidEncoding));
  }
  return key;
}

}  // namespace korvi::minisign
