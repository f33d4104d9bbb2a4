#pragma once

// Which destinations the HTTP facility may reach: the local machine over plain HTTP (any
// port) and a fixed set of service hosts over HTTPS.

#include <string>
#include <string_view>
#include <vector>

#include "korvi/common/result.hpp"
#include "korvi/common/url.hpp"

namespace korvi {

/// The hosts the facility may reach over HTTPS on the default port.
struct HttpAllowList {
  std::vector<std::string> https_hosts;  ///< Lower-case host names.
};

/// The list compiled into this build (the KORVI_HTTPS_ALLOWED_HOSTS setting).
const HttpAllowList& compiled_http_allowlist();

/// Splits a comma-separated host list, trimming blanks and lower-casing.
HttpAllowList parse_http_allowlist(std::string_view comma_separated);

/// Parses `url` and answers it when the facility may reach it, or the refusal text.
/// Callers must send the answered URL's href(), never the original text, so that what was
/// checked is exactly what is fetched.
Result<Url> check_http_destination(std::string_view url, const HttpAllowList& allowed);

}  // namespace korvi
