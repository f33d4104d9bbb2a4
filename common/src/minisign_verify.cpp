// Checking minisign signatures: the key id, the signature over the message (or its BLAKE2b-512
// digest) and the global signature over the signature and its trusted comment.

#include <sodium.h>

#include <fstream>
#include <vector>

#include "korvi/common/errno_error.hpp"
#include "korvi/common/minisign.hpp"
#include "minisign_format.hpp"
#include "sodium_init.hpp"

namespace korvi::minisign {

using namespace detail;

struct Verifier::State {
  crypto_generichash_state digest{};  // First: its wide alignment would pad anything before it.
  PublicKey key;
  Signature signature;
  std::string message;  // Legacy signatures cover the raw bytes, so those are kept whole.
};

// The hash state is started only for pre-hashed signatures. update and finish branch on the same
// prehashed flag.
Verifier::Verifier(PublicKey key, Signature signature) : state_(std::make_unique<State>()) {
  korvi::detail::ensure_sodium();
  state_->key = key;
  state_->signature = std::move(signature);
  if (state_->signature.prehashed) {
    crypto_generichash_init(&state_->digest, nullptr, 0, crypto_generichash_BYTES_MAX);
  }
}

Verifier::~Verifier() = default;
Verifier::Verifier(Verifier&&) noexcept = default;
Verifier& Verifier::operator=(Verifier&&) noexcept = default;

// Pre-hashed input is hashed as it arrives, so memory use stays flat. Legacy input is buffered
// whole until finish.
void Verifier::update(std::string_view chunk) {
  if (state_->signature.prehashed) {
    crypto_generichash_update(&state_->digest, reinterpret_cast<const unsigned char*>(chunk.data()),
                              chunk.size());
  } else {
    state_->message.append(chunk);
  }
}

// finish finalises the hash state, so it must come after the last update. The checks run in order:
// key id, message signature, global signature. A signature made by another key therefore reports
// kOtherKey rather than a failed verification.
Result<void> Verifier::finish() {
  const auto& key = state_->key;
  const auto& signature = state_->signature;
  if (sodium_memcmp(key.key_id.data(), signature.key_id.data(), key.key_id.size()) != 0) {
    return fail(std::string(kOtherKey));
  }
  std::array<unsigned char, crypto_generichash_BYTES_MAX> digest{};
  const unsigned char* signed_bytes = nullptr;
  std::size_t signed_size = 0;
  // The pre-hashed branch checks the 64-byte digest that sign signed. The legacy branch checks the
  // buffered raw bytes.
  if (signature.prehashed) {
    crypto_generichash_final(&state_->digest, digest.data(), digest.size());
    signed_bytes = digest.data();
    signed_size = digest.size();
  } else {
    signed_bytes = reinterpret_cast<const unsigned char*>(state_->message.data());
    signed_size = state_->message.size();
  }
  if (crypto_sign_verify_detached(signature.signature.data(), signed_bytes, signed_size,
                                  key.key.data()) != 0) {
    return fail(std::string(kVerificationFailed));
  }
  // Rebuilds the signature followed by the trusted comment, the same input sign gave its global
  // signature.
  std::vector<unsigned char> global(signature.signature.begin(), signature.signature.end());
  global.insert(global.end(), signature.trusted_comment.begin(), signature.trusted_comment.end());
  if (crypto_sign_verify_detached(signature.global_signature.data(), global.data(), global.size(),
                                  key.key.data()) != 0) {
    return fail(std::string(kVerificationFailed));
  }
  return {};
}

// One-shot use of Verifier for a message already held in memory.
Result<void> verify(const PublicKey& key, const Signature& signature, std::string_view message) {
  Verifier verifier(key, signature);
  verifier.update(message);
  return verifier.finish();
}

// Streams the file through Verifier in 64 KiB chunks, so pre-hashed signatures never need the
// whole file in memory.
Result<void> verify_file(const PublicKey& key, const Signature& signature,
                         const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return errno_error("I/O error");
  Verifier verifier(key, signature);
  std::vector<char> buffer(1 << 16);
  while (in) {
    // The last, short read sets failbit and ends the loop, but gcount still reports the bytes it
    // read, so they are fed in first. An empty file feeds one empty chunk.
    in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    verifier.update(std::string_view(buffer.data(), static_cast<std::size_t>(in.gcount())));
  }
  // End of file sets eof and fail; only bad signals a read error, which is reported in place of a
  // verification result.
  if (in.bad()) return errno_error("I/O error");
  return verifier.finish();
}

}  // namespace korvi::minisign
