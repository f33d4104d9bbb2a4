#pragma once

#include <span>

#include "korvi/common/result.hpp"

namespace korvi::publish {

/// `keygen --out DIR`: a new signing key pair; prints the public key file's base64.
Result<void> keygen(std::span<char* const> args);

/// `bundle --dist --version --key --out --fingerprint --base-url`: packs, signs and lays out an
/// interface bundle with its feed.
Result<void> bundle(std::span<char* const> args);

/// `app --binary --version --key --out --base-url --notes`: signs and lays out an application
/// release with its feed.
Result<void> app(std::span<char* const> args);

}  // namespace korvi::publish
