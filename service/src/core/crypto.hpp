#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "korvi/common/result.hpp"

namespace korvi::service {

/// Cost of password hashing; the cheap level exists only so tests run quickly.
enum class HashCost { kInteractive, kTestOnlyMinimal };

/// Initialises libsodium; call once before anything else here.
Result<void> init_crypto();

/// A random opaque identifier (128 bits, URL-safe base64 without padding).
std::string new_id();

/// A random bearer secret (256 bits, URL-safe base64 without padding).
std::string new_token();

/// A random code of `length` characters from A-Z and 0-9.
std::string new_code(std::size_t length);

/// Lower-case hex SHA-256 of `text`; secrets are stored only in this form.
std::string sha256_hex(std::string_view text);

/// Argon2id hash string of `password`, salted, in libsodium's self-describing format.
Result<std::string> hash_password(std::string_view password, HashCost cost);

/// Whether `password` matches a hash made by hash_password.
bool verify_password(std::string_view password, const std::string& hash);

/// Compares two texts in time that depends only on their lengths.
bool equal_constant_time(std::string_view a, std::string_view b);

}  // namespace korvi::service
