/*
 * Decides whether a Host header value names the local machine. Three forms are accepted: a
 * bracketed IPv6 address that must be exactly "::1", "localhost" in any case, and a dotted
 * four-part IPv4 address starting with 127. Each form may carry a port made only of digits.
 */
#include "http/loopback_host.hpp"

#include <algorithm>
#include <cctype>
#include <string>

namespace korvi::service {
namespace {

// Empty text is refused, so an empty port or an empty address part fails.
bool all_digits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

// A dotted IPv4 address in 127.0.0.0/8, each part a number up to 255.
bool loopback_v4(std::string_view name) {
  int parts = 0;
  while (true) {
    const auto dot = name.find('.');
    const auto part = name.substr(0, dot);
    // The length check runs before `stoi`, so long digit strings are refused without being
    // converted.
    if (!all_digits(part) || part.size() > 3 || std::stoi(std::string(part)) > 255) return false;
    if (parts == 0 && part != "127") return false;
    ++parts;
    if (dot == std::string_view::npos) break;
    name.remove_prefix(dot + 1);
  }
  return parts == 4;
}

}  // namespace

bool is_loopback_host(std::string_view host) {
  std::string_view name = host;
  // "[::1]:8080" passes; "[::1]x" and "[0:0::1]" are refused.
  if (name.starts_with('[')) {
    const auto close = name.find(']');
    if (close == std::string_view::npos) return false;
    const auto rest = name.substr(close + 1);
    if (!rest.empty() && !(rest.starts_with(':') && all_digits(rest.substr(1)))) return false;
    return name.substr(1, close - 1) == "::1";
  }
  // The port is dropped before the name is compared; "localhost:" fails because its port is empty.
  if (const auto colon = name.find(':'); colon != std::string_view::npos) {
    if (!all_digits(name.substr(colon + 1))) return false;
    name = name.substr(0, colon);
  }
  // Lowercased, so "LOCALHOST" matches.
  std::string lower(name);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower == "localhost" || loopback_v4(lower);
}

}  // namespace korvi::service
