#pragma once

// The signature check shared by bundle and application downloads.

#include <string>
#include <string_view>

#include "korvi/common/result.hpp"

namespace korvi::ota {

/// Checks that `bytes` carry a minisign signature by `public_key` (both base64 texts of
/// their files) whose trusted comment names `version`, so that an older signed download can
/// never pass for a newer one. Fails with the verifier's text, or with `wrong_version_text`
/// when the comment names another version or none.
Result<void> check_signed_for(const std::string& public_key, const std::string& signature,
                              std::string_view bytes, std::string_view version,
                              const std::string& wrong_version_text);

}  // namespace korvi::ota
