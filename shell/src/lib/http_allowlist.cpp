#include "lib/http_allowlist.hpp"

#include <algorithm>
#include <cctype>

namespace korvi {
namespace {

// Only the exact loopback spellings count: "localhost.evil.com" or "127.0.0.1.nip.io" are
// ordinary domains that anyone can point anywhere.
bool is_loopback(const std::string& host) {
  return host == "localhost" || host == "127.0.0.1" || host == "[::1]";
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

}  // namespace

HttpAllowList parse_http_allowlist(std::string_view comma_separated) {
  HttpAllowList list;
  while (!comma_separated.empty()) {
    const std::size_t comma = comma_separated.find(',');
    const std::string_view host = trim(comma_separated.substr(0, comma));
    if (!host.empty()) {
      std::string lower(host);
      std::transform(lower.begin(), lower.end(), lower.begin(),
                     [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
      list.https_hosts.push_back(std::move(lower));
    }
    if (comma == std::string_view::npos) break;
    comma_separated.remove_prefix(comma + 1);
  }
  return list;
}

const HttpAllowList& compiled_http_allowlist() {
  static const HttpAllowList list = parse_http_allowlist(KORVI_HTTPS_ALLOWED_HOSTS);
  return list;
}

Result<Url> check_http_destination(std::string_view url, const HttpAllowList& allowed) {
  auto parsed = parse_url(url);
  if (!parsed) return fail("Not a valid URL: " + std::string(url));
  // Credentials in the URL are refused outright: they are the classic way to dress up one
  // host as another ("http://localhost@evil.com"), and the service never uses them.
  if (parsed->has_credentials()) {
    return fail("The HTTP facility does not send user names or passwords in URLs");
  }
  const std::string& host = parsed->host.value_or("");
  bool ok = false;
  if (parsed->scheme == "http" || parsed->scheme == "https") ok = is_loopback(host);
  if (parsed->scheme == "https" && !parsed->port) {
    ok = ok || std::find(allowed.https_hosts.begin(), allowed.https_hosts.end(), host) !=
                   allowed.https_hosts.end();
  }
  if (!ok) return fail("The HTTP facility may not reach " + parsed->origin());
  return parsed;
}

}  // namespace korvi
