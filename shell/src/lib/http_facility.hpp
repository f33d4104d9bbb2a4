#pragma once

// The HTTP facility: lets the page make requests natively (free of the web view's
// cross-origin rules) to the allowed destinations, with a head-then-streamed-body protocol
// and cancellation.

#include <string>

#include "platform/shell.hpp"

namespace korvi {

/// Settings of the HTTP facility.
struct HttpFacilitySettings {
  std::string cookie_file;  ///< Where cookies persist; empty keeps no cookies at all.
};

/// Adds `http.fetch`, `http.fetch_send`, `http.fetch_read_body` and `http.fetch_cancel`.
void register_http_facility(platform::Shell& shell, const HttpFacilitySettings& settings);

}  // namespace korvi
