#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace korvi::service {

/// Escapes the five characters that matter in HTML text and attribute values.
std::string html_escape(std::string_view text);

/// Trims ASCII white space at both ends.
std::string trim(std::string_view text);

/// Lower-cases ASCII letters; addresses are compared this way.
std::string ascii_lower(std::string_view text);

/// The sign-in rule for an address: no blanks, one @ between non-empty parts, a dot with text on
/// both sides after the @.
bool acceptable_email(std::string_view email);

/// Number of UTF-16 code units `utf8` would take; length limits are counted this way.
std::size_t utf16_length(std::string_view utf8);

/// Percent-decodes a URL component; false when an escape is malformed.
bool percent_decode(std::string_view in, std::string& out);

/// Percent-encodes everything but unreserved characters.
std::string percent_encode(std::string_view in);

}  // namespace korvi::service
