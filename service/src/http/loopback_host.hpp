#pragma once

#include <string_view>

namespace korvi::service {

/// Whether a request's Host header names this computer: "localhost" or a loopback address, with
/// or without a port. Pages served only to this computer also check it, so a web page whose own
/// name was made to resolve to 127.0.0.1 (DNS rebinding) cannot read them from the browser.
bool is_loopback_host(std::string_view host);

}  // namespace korvi::service
