/*
 * Computes a short fingerprint of a set of web files with libsodium's SHA-256. Sha256 wraps one
 * incremental hash state: construct it, feed it with add and add_length, then call finish.
 * fingerprint_of sorts pointers to the files by path, so the input order does not matter, and
 * hashes the file count followed by each path and body, each preceded by its length.
 */
#include "embed/fingerprint.hpp"

#include <sodium.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace korvi::embed {
namespace {

class Sha256 {
 public:
  Sha256() { crypto_hash_sha256_init(&state_); }

  void add(std::string_view bytes) {
    crypto_hash_sha256_update(&state_, reinterpret_cast<const unsigned char*>(bytes.data()),
                              bytes.size());
  }

  // Fixed-width little-endian lengths keep the framing independent of the host.
  void add_length(std::uint64_t length) {
    // For example, length 5 becomes the bytes 05 00 00 00 00 00 00 00.
    std::array<unsigned char, 8> le{};
    for (std::size_t i = 0; i < le.size(); ++i) {
      le.at(i) = static_cast<unsigned char>(length >> (8 * i));
    }
    crypto_hash_sha256_update(&state_, le.data(), le.size());
  }

  std::array<unsigned char, crypto_hash_sha256_BYTES> finish() {
    std::array<unsigned char, crypto_hash_sha256_BYTES> digest{};
    crypto_hash_sha256_final(&state_, digest.data());
    return digest;
  }

 private:
  crypto_hash_sha256_state state_{};
};

}  // namespace

std::string fingerprint_of(std::span<const SourceFile> files) {
  std::vector<const SourceFile*> sorted;
  sorted.reserve(files.size());
  for (const auto& file : files) sorted.push_back(&file);
  std::sort(sorted.begin(), sorted.end(),
            [](const SourceFile* a, const SourceFile* b) { return a->path < b->path; });

  Sha256 hash;
  hash.add_length(sorted.size());
  for (const auto* file : sorted) {
    hash.add_length(file->path.size());
    hash.add(file->path);
    hash.add_length(file->bytes.size());
    hash.add(file->bytes);
  }
  const auto digest = hash.finish();

  constexpr std::string_view kHex = "0123456789abcdef";
  std::string out;
  // Keeps 8 of the 32 digest bytes, high nibble first, so the byte 0x3c gives "3c".
  for (std::size_t i = 0; i < 8; ++i) {
    out += kHex[digest.at(i) >> 4];
    out += kHex[digest.at(i) & 0x0f];
  }
  return out;
}

}  // namespace korvi::embed
