/*
 * Parses URL text into a Url's scheme, credentials, host, port, path, query and fragment, and
 * writes a Url back out as href or origin. parse_url drops tabs and newlines and lowercases the
 * scheme. It then picks a path: file URLs go to parse_file; special schemes and "//" forms go
 * through parse_authority; a leading "/" goes straight to the path; anything else becomes an
 * opaque path. Each component is percent-encoded through encode with its own character set. The
 * special flag, which depends only on the scheme, decides whether a backslash separates path
 * segments.
 */
#include "korvi/common/url.hpp"

#include <array>
#include <vector>

#include "url_host.hpp"

namespace korvi {
namespace {

using url_detail::append_encoded;
using url_detail::HostKind;
using url_detail::in_c0_set;

bool is_alpha(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool is_digit(char c) {
  return c >= '0' && c <= '9';
}
char to_lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// The percent-encode sets, each a superset of the one before it.
bool in_fragment_set(unsigned char c) {
  return in_c0_set(c) || c == ' ' || c == '"' || c == '<' || c == '>' || c == '`';
}
bool in_query_set(unsigned char c) {
  return in_c0_set(c) || c == ' ' || c == '"' || c == '#' || c == '<' || c == '>';
}
bool in_special_query_set(unsigned char c) {
  return in_query_set(c) || c == '\'';
}
bool in_path_set(unsigned char c) {
  return in_query_set(c) || c == '?' || c == '`' || c == '{' || c == '}';
}
bool in_userinfo_set(unsigned char c) {
  return in_path_set(c) || c == '/' || c == ':' || c == ';' || c == '=' || c == '@' ||
         (c >= '[' && c <= '^') || c == '|';
}

// Passes every byte to append_encoded with the component's predicate and returns the result.
template <typename Pred>
std::string encode(std::string_view s, Pred must_encode) {
  std::string out;
  out.reserve(s.size());
  for (unsigned char c : s) append_encoded(out, c, must_encode);
  return out;
}

// lower must already be lower case; only s is folded, so "%2E" matches "%2e".
bool equals_lower(std::string_view s, std::string_view lower) {
  if (s.size() != lower.size()) return false;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (to_lower(s[i]) != lower[i]) return false;
  }
  return true;
}

bool is_single_dot(std::string_view s) {
  return s == "." || equals_lower(s, "%2e");
}
bool is_double_dot(std::string_view s) {
  // Percent-encoded dots count as dots, so ".%2E" and "%2e%2E" are both treated as "..".
  return s == ".." || equals_lower(s, ".%2e") || equals_lower(s, "%2e.") ||
         equals_lower(s, "%2e%2e");
}

// A backslash separates segments only for special schemes.
bool is_path_separator(char c, bool special) {
  return c == '/' || (special && c == '\\');
}

// Splits off the query and fragment and normalises the hierarchical path that remains.
void parse_path_query_fragment(std::string_view rest, Url& url) {
  const bool special = url.is_special();
  // The fragment is cut off first, so a '?' inside it stays there: "a#b?c" gives the fragment
  // "b?c".
  if (auto hash = rest.find('#'); hash != std::string_view::npos) {
    url.fragment = encode(rest.substr(hash + 1), in_fragment_set);
    rest = rest.substr(0, hash);
  }
  if (auto question = rest.find('?'); question != std::string_view::npos) {
    url.query = special ? encode(rest.substr(question + 1), in_special_query_set)
                        : encode(rest.substr(question + 1), in_query_set);
    rest = rest.substr(0, question);
  }
  // An empty path becomes "/" for special schemes and stays empty otherwise.
  if (rest.empty()) {
    url.path = special ? "/" : "";
    return;
  }
  // Only one leading separator is dropped, so "//a" still yields an empty first segment.
  if (is_path_separator(rest.front(), special)) rest.remove_prefix(1);
  std::vector<std::string> segments;
  while (true) {
    std::size_t end = 0;
    while (end < rest.size() && !is_path_separator(rest[end], special)) ++end;
    const std::string_view segment = rest.substr(0, end);
    const bool last = end == rest.size();
    if (is_double_dot(segment)) {
      // ".." removes the previous segment but cannot climb above the root.
      if (!segments.empty()) segments.pop_back();
      // A final ".." or "." leaves an empty last segment, so the path ends in a slash: "/a/b/.."
      // becomes "/a/".
      if (last) segments.emplace_back();
    } else if (is_single_dot(segment)) {
      if (last) segments.emplace_back();
    } else {
      segments.push_back(encode(segment, in_path_set));
    }
    if (last) break;
    rest.remove_prefix(end + 1);
  }
  url.path.clear();
  // Every segment is prefixed with "/", and any backslash separators are written back as forward
  // slashes.
  for (const auto& segment : segments) url.path += "/" + segment;
  if (url.path.empty()) url.path = "/";
}

Result<std::optional<std::uint16_t>> parse_port(std::string_view text, std::string_view scheme) {
  // An empty port, as in "host:", means no port.
  if (text.empty()) return std::optional<std::uint16_t>{};
  std::uint32_t value = 0;
  for (char c : text) {
    if (!is_digit(c)) return fail("The port is not a number");
    // value is at most 65535 before each step, so value * 10 + 9 cannot overflow 32 bits.
    value = value * 10 + static_cast<std::uint32_t>(c - '0');
    if (value > 65535) return fail("The port is out of range");
  }
  const auto port = static_cast<std::uint16_t>(value);
  if (default_port(scheme) == port) return std::optional<std::uint16_t>{};
  return std::optional<std::uint16_t>{port};
}

// Reads "userinfo@host:port" up to the path and returns what follows it.
Result<std::string_view> parse_authority(std::string_view rest, Url& url) {
  const bool special = url.is_special();
  std::size_t end = 0;
  while (end < rest.size() && rest[end] != '/' && rest[end] != '?' && rest[end] != '#' &&
         !(special && rest[end] == '\\')) {
    ++end;
  }
  std::string_view authority = rest.substr(0, end);
  // rfind finds the last '@', so any earlier '@' stays in the userinfo: in "a@b@host", the user is
  // "a@b", encoded.
  const std::size_t at = authority.rfind('@');
  if (at != std::string_view::npos) {
    const std::string_view userinfo = authority.substr(0, at);
    // The password starts after the first colon; later colons stay in it.
    const std::size_t colon = userinfo.find(':');
    url.username = encode(userinfo.substr(0, colon), in_userinfo_set);
    if (colon != std::string_view::npos) {
      url.password = encode(userinfo.substr(colon + 1), in_userinfo_set);
    }
    authority.remove_prefix(at + 1);
  }
  // The host ends at the first colon outside an IPv6 literal's brackets.
  std::size_t colon = std::string_view::npos;
  bool in_brackets = false;
  for (std::size_t i = 0; i < authority.size(); ++i) {
    // Inside brackets a colon belongs to an IPv6 literal: in "[::1]:8080" the port colon is at
    // index 5.
    if (authority[i] == '[') in_brackets = true;
    if (authority[i] == ']') in_brackets = false;
    if (authority[i] == ':' && !in_brackets) {
      colon = i;
      break;
    }
  }
  const std::string_view host_text = authority.substr(0, colon);
  if (host_text.empty() &&
      (special || at != std::string_view::npos || colon != std::string_view::npos)) {
    return fail("The URL has no host");
  }
  auto host = url_detail::parse_host(host_text, special ? HostKind::special : HostKind::opaque);
  if (!host) return fail("The host is not valid");
  // Host parsing itself can yield an empty host, which special schemes also reject.
  if (special && host->empty()) return fail("The URL has no host");
  url.host = std::move(*host);
  if (colon != std::string_view::npos) {
    auto port = parse_port(authority.substr(colon + 1), url.scheme);
    if (!port) return port.error();
    url.port = *port;
  }
  // The remainder begins at the delimiter that ended the authority, or is empty.
  return rest.substr(end);
}

Result<Url> parse_file(std::string_view rest, Url url) {
  // Two separators of either kind start a host. "localhost" becomes an empty host. Without them,
  // as in "file:/etc/x", the host is empty.
  if (rest.size() >= 2 && is_path_separator(rest[0], true) && is_path_separator(rest[1], true)) {
    rest.remove_prefix(2);
    std::size_t end = 0;
    while (end < rest.size() && rest[end] != '/' && rest[end] != '\\' && rest[end] != '?' &&
           rest[end] != '#') {
      ++end;
    }
    auto host = url_detail::parse_host(rest.substr(0, end), HostKind::special);
    if (!host) return fail("The host is not valid");
    url.host = *host == "localhost" ? std::string() : std::move(*host);
    rest.remove_prefix(end);
  } else {
    url.host = std::string();
  }
  parse_path_query_fragment(rest, url);
  return url;
}

}  // namespace

std::optional<std::uint16_t> default_port(std::string_view scheme) {
  if (scheme == "http" || scheme == "ws") return 80;
  if (scheme == "https" || scheme == "wss") return 443;
  if (scheme == "ftp") return 21;
  return std::nullopt;
}

// file plus every scheme that has a default port.
bool Url::is_special() const {
  return scheme == "file" || default_port(scheme).has_value();
}

std::string Url::href() const {
  std::string out = scheme + ":";
  // A host, even an empty one, is written after "//".
  if (host) {
    out += "//";
    if (has_credentials()) {
      out += username;
      if (!password.empty()) out += ":" + password;
      out += "@";
    }
    out += *host;
    // Only a non-default port is stored, so the default never appears here.
    if (port) out += ":" + std::to_string(*port);
  } else if (!opaque_path && path.size() > 1 && path[0] == '/' && path[1] == '/') {
    // Keeps "foo:/.//bar" from reading back as an authority.
    out += "/.";
  }
  out += path;
  if (query) out += "?" + *query;
  if (fragment) out += "#" + *fragment;
  return out;
}

std::string Url::origin() const {
  if (!host || scheme == "file") return scheme + ":";
  std::string out = scheme + "://" + *host;
  if (port) out += ":" + std::to_string(*port);
  return out;
}

Result<Url> parse_url(std::string_view input) {
  // Tabs and newlines anywhere are dropped, as browsers do for pasted links.
  std::string text;
  text.reserve(input.size());
  for (char c : input) {
    if (c != '\t' && c != '\n' && c != '\r') text += c;
  }
  std::string_view rest = text;
  // A scheme must start with a letter, then continue with letters, digits, '+', '-' or '.' up to a
  // colon.
  if (rest.empty() || !is_alpha(rest[0])) return fail("The URL has no scheme");
  std::size_t colon = 1;
  while (colon < rest.size() && (is_alpha(rest[colon]) || is_digit(rest[colon]) ||
                                 rest[colon] == '+' || rest[colon] == '-' || rest[colon] == '.')) {
    ++colon;
  }
  if (colon == rest.size() || rest[colon] != ':') return fail("The URL has no scheme");
  Url url;
  for (char c : rest.substr(0, colon)) url.scheme += to_lower(c);
  rest.remove_prefix(colon + 1);

  if (url.scheme == "file") return parse_file(rest, std::move(url));
  if (url.is_special()) {
    while (!rest.empty() && is_path_separator(rest.front(), true)) rest.remove_prefix(1);
    auto after = parse_authority(rest, url);
    if (!after) return after.error();
    parse_path_query_fragment(*after, url);
    return url;
  }
  // Non-special schemes have an authority only when "//" follows the colon.
  if (rest.starts_with("//")) {
    auto after = parse_authority(rest.substr(2), url);
    if (!after) return after.error();
    parse_path_query_fragment(*after, url);
    return url;
  }
  if (rest.starts_with("/")) {
    parse_path_query_fragment(rest, url);
    return url;
  }
  // An opaque path such as "a@b.c" in "mailto:a@b.c": kept as written, controls encoded.
  url.opaque_path = true;
  std::size_t end = 0;
  while (end < rest.size() && rest[end] != '?' && rest[end] != '#') ++end;
  url.path = encode(rest.substr(0, end), in_c0_set);
  rest.remove_prefix(end);
  if (!rest.empty() && rest.front() == '?') {
    const std::size_t hash = rest.find('#');
    // When a '#' follows, the length hash - 1 covers the characters between '?' and '#': for
    // "?a#b", hash is 2 and the query is "a". Otherwise the query runs to the end.
    url.query =
        encode(rest.substr(1, hash == std::string_view::npos ? hash : hash - 1), in_query_set);
    // Leaves rest starting at the '#' so the fragment is read next.
    rest = hash == std::string_view::npos ? std::string_view() : rest.substr(hash);
  }
  if (!rest.empty() && rest.front() == '#') url.fragment = encode(rest.substr(1), in_fragment_set);
  return url;
}

}  // namespace korvi
