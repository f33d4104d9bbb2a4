#pragma once

// Standard base64 (RFC 4648 alphabet, with '=' padding).

#include <string>
#include <string_view>

#include "korvi/common/result.hpp"

namespace korvi {

/// Encodes bytes as padded base64.
std::string base64_encode(std::string_view bytes);

/// Decodes padded base64; anything else (blanks, wrong padding, other alphabets) fails.
Result<std::string> base64_decode(std::string_view text);

}  // namespace korvi
