#pragma once

// Byte layouts, prefixes and failure texts shared by the minisign sources.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace korvi::minisign::detail {

inline constexpr std::string_view kUntrustedPrefix = "untrusted comment: ";
inline constexpr std::string_view kTrustedPrefix = "trusted comment: ";

inline constexpr std::string_view kInvalidEncoding = "Invalid encoding in minisign data";
inline constexpr std::string_view kUnexpectedAlgorithm = "Unexpected signature algorithm";
inline constexpr std::string_view kUnsupportedAlgorithm =
    "This signature algorithm is not supported by this implementation";
inline constexpr std::string_view kOtherKey =
    "The signature was created with a different key than the one provided";
inline constexpr std::string_view kVerificationFailed = "The signature verification failed";

// Algorithm tags: "Ed" is plain Ed25519 (keys and legacy signatures), "ED" signs a BLAKE2b-512
// digest of the message.
inline constexpr std::string_view kAlgorithmEd = "Ed";
inline constexpr std::string_view kAlgorithmPrehashed = "ED";

inline constexpr std::size_t kKeyIdBytes = 8;
inline constexpr std::size_t kPublicKeyBlob = 2 + kKeyIdBytes + 32;
inline constexpr std::size_t kSignatureBlob = 2 + kKeyIdBytes + 64;
// Algorithm, key derivation, checksum algorithm, salt, two limits, then key id, secret key and
// checksum.
inline constexpr std::size_t kSecretKeyBlob = 2 + 2 + 2 + 32 + 8 + 8 + kKeyIdBytes + 64 + 32;

/// Splits file text into lines, dropping carriage returns before line feeds and trailing empty
/// lines, so CRLF files and files with or without a final newline read alike.
std::vector<std::string_view> split_lines(std::string_view text);

/// Decodes one base64 line of a key or signature file into `out`; false unless it holds
/// exactly `expected_size` bytes.
bool decode_line(std::string_view line, std::size_t expected_size, std::string& out);

/// Minisign prints key ids as the upper-case hex of the id read as a little-endian number.
std::string key_id_hex(const unsigned char* key_id);

}  // namespace korvi::minisign::detail
