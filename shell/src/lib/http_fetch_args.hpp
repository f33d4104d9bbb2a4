#pragma once

// Reading and checking the page's arguments for the HTTP facility's commands.

#include <cstdint>

#include "korvi/common/http_client.hpp"
#include "lib/http_allowlist.hpp"
#include "platform/shell.hpp"

namespace korvi {

/// Builds the request described by `http.fetch` arguments {method, url, headers, body},
/// or answers why it may not be made.
Result<http::RequestSpec> read_fetch_args(const platform::Json& args, const HttpAllowList& allowed);

/// Reads the `rid` argument: a positive whole number.
Result<std::uint64_t> read_request_id(const platform::Json& args);

/// The response headers as the page receives them: [name, value] pairs without cookies.
platform::Json headers_for_page(const http::Headers& headers);

}  // namespace korvi
