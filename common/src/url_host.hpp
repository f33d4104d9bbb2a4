#pragma once

// Host parsing for the URL parser: IPv4 (with the legacy hex and octal forms), bracketed IPv6,
// domains of special URLs and the opaque hosts of other schemes.

#include <optional>
#include <string>
#include <string_view>

namespace korvi::url_detail {

/// Whether the host is read with the rules of special schemes (http, https, ws, wss, ftp, file).
enum class HostKind { special, opaque };

/// The serialised host, or nullopt when the text is not a valid host. An empty input gives an
/// empty host; callers decide whether that is allowed.
std::optional<std::string> parse_host(std::string_view input, HostKind kind);

/// Appends `c` to `out`, percent-encoded when `must_encode(c)` says so.
template <typename Pred>
void append_encoded(std::string& out, unsigned char c, Pred must_encode) {
  static constexpr std::string_view kHex = "0123456789ABCDEF";
  if (must_encode(c)) {
    out += '%';
    out += kHex[c >> 4];
    out += kHex[c & 0x0F];
  } else {
    out += static_cast<char>(c);
  }
}

/// C0 controls and everything above '~' (the C0 control percent-encode set).
inline bool in_c0_set(unsigned char c) {
  return c < 0x20 || c > 0x7E;
}

}  // namespace korvi::url_detail
