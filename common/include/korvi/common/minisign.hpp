#pragma once

// Minisign key and signature files: parsing, verification and signing (Ed25519, with the
// BLAKE2b-512 pre-hash of "ED" signatures).

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "korvi/common/result.hpp"

namespace korvi::minisign {

/// A public key: the 8-byte key id and the Ed25519 public key.
struct PublicKey {
  std::array<unsigned char, 8> key_id{};
  std::array<unsigned char, 32> key{};
};

/// A parsed signature file.
struct Signature {
  bool prehashed = true;  ///< "ED" signs the BLAKE2b-512 digest; legacy "Ed" the bytes themselves.
  std::array<unsigned char, 8> key_id{};
  std::array<unsigned char, 64> signature{};
  std::string trusted_comment;  ///< Without the "trusted comment: " prefix.
  std::array<unsigned char, 64> global_signature{};
};

/// Parses the two-line public-key file text (untrusted comment, base64 key).
Result<PublicKey> parse_public_key(std::string_view file_text);

/// Parses the four-line signature file text.
Result<Signature> parse_signature(std::string_view file_text);

/// Checks a whole message against a signature made by `key`, global signature included.
Result<void> verify(const PublicKey& key, const Signature& signature, std::string_view message);

/// Streaming form for large inputs (pre-hashed signatures hash incrementally).
class Verifier {
 public:
  /// Starts a verification of `signature` by `key`.
  Verifier(PublicKey key, Signature signature);
  ~Verifier();
  Verifier(Verifier&&) noexcept;
  Verifier& operator=(Verifier&&) noexcept;
  Verifier(const Verifier&) = delete;
  Verifier& operator=(const Verifier&) = delete;

  /// Feeds the next piece of the message.
  void update(std::string_view chunk);
  /// Checks everything fed so far; call once.
  Result<void> finish();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

/// Streams a file through a Verifier; a read failure answers "I/O error: {error}".
Result<void> verify_file(const PublicKey& key, const Signature& signature,
                         const std::filesystem::path& path);

/// Trim white space, base64-decode (standard alphabet), require valid UTF-8: how the updater key
/// setting and the manifest's `signature` are carried.
Result<std::string> decode_base64_text(std::string_view text);

/// A secret key: the key id and libsodium's 64-byte Ed25519 secret key (seed + public key).
/// Wiped from memory when destroyed.
struct SecretKey {
  std::array<unsigned char, 8> key_id{};
  std::array<unsigned char, 64> key{};
  ~SecretKey();
  SecretKey() = default;
  SecretKey(const SecretKey&) = default;
  SecretKey& operator=(const SecretKey&) = default;
  SecretKey(SecretKey&&) = default;
  SecretKey& operator=(SecretKey&&) = default;
};

/// A freshly generated signing key and its public half.
struct KeyPair {
  PublicKey public_key;
  SecretKey secret_key;
};

/// Makes a new random key pair with a random key id.
KeyPair generate_key_pair();

/// The public-key file text, as minisign writes it ("untrusted comment: minisign public key ID").
std::string public_key_file(const KeyPair& pair);

/// The unencrypted secret-key file text, readable by `minisign -S -W`.
std::string secret_key_file(const KeyPair& pair);

/// Parses an unencrypted (no key derivation) secret-key file; password-protected keys fail.
Result<SecretKey> parse_secret_key(std::string_view file_text);

/// Signs `message` (pre-hashed) and answers the four-line signature file text.
std::string sign(const SecretKey& key, std::string_view message, std::string_view trusted_comment,
                 std::string_view untrusted_comment = "signature from korvi secret key");

}  // namespace korvi::minisign
