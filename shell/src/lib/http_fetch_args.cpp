/*
 * Turns page arguments into a checked request spec and back: method, headers and base64 body are
 * checked in that order before the URL is tested against the allow list, and the spec carries the
 * checked URL's href rather than the page's text. It also reads request numbers for the other
 * commands and strips cookies from the response headers handed to the page.
 */
#include "lib/http_fetch_args.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

#include "korvi/common/base64.hpp"

namespace korvi {

using platform::Json;

namespace {

std::string lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// The "token" characters of HTTP, which method and header names are made of.
bool is_token(std::string_view s) {
  // For example "X-Trace-Id" passes; "Bad Header" fails on the space, and an empty name fails
  // outright.
  static constexpr std::string_view kExtra = "!#$%&'*+-.^_`|~";
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || kExtra.find(c) != kExtra.npos;
  });
}

bool is_header_value(std::string_view s) {
  // The explicit length 3 keeps the NUL in the set; a bare literal would end the view before it
  // and let NUL bytes through.
  return s.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

// Headers that decide how the message is framed or routed belong to the HTTP client, not
// to the page: letting the page set them would allow it to smuggle a second request or
// address another host behind an allowed one.
bool is_reserved_header(std::string_view name) {
  static constexpr std::array<std::string_view, 9> kReserved = {
      "host",    "content-length", "transfer-encoding", "connection", "keep-alive", "upgrade", "te",
      "trailer", "expect"};
  // Matching is case-insensitive, so "Content-Length" and "PROXY-Authorization" are both refused.
  const std::string l = lower(name);
  return std::find(kReserved.begin(), kReserved.end(), l) != kReserved.end() ||
         l.starts_with("proxy-");
}

Result<std::string> read_method(const Json& args) {
  // An absent or null method means GET.
  if (!args.contains("method") || args["method"].is_null()) return std::string("GET");
  if (!args["method"].is_string()) return fail("The argument 'method' must be text");
  std::string method = args["method"].get<std::string>();
  if (!is_token(method)) return fail("Not an HTTP method: " + method);
  // Like browsers, the common methods are accepted in any case and sent in upper case.
  const std::string upper_candidate = lower(method);
  // For example "post" and "Post" become "POST"; an uncommon token such as "propfind" is sent
  // exactly as given.
  for (std::string_view m : {"delete", "get", "head", "options", "post", "put", "patch"}) {
    if (upper_candidate == m) {
      std::transform(method.begin(), method.end(), method.begin(),
                     [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    }
  }
  // Compared case-insensitively, so "Connect" is refused too; the message quotes the method as the
  // page wrote it.
  for (std::string_view m : {"connect", "trace", "track"}) {
    if (upper_candidate == m) return fail("The method " + method + " is not allowed");
  }
  return method;
}

Result<http::Headers> read_headers(const Json& args) {
  http::Headers headers;
  if (!args.contains("headers") || args["headers"].is_null()) return headers;
  const Json& list = args["headers"];
  if (!list.is_array()) return fail("The argument 'headers' must be a list of [name, value] pairs");
  // Pairs are kept in order and repeated names are all sent; any bad pair rejects the whole list.
  for (const Json& pair : list) {
    if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string()) {
      return fail("The argument 'headers' must be a list of [name, value] pairs");
    }
    const auto name = pair[0].get<std::string>();
    const auto value = pair[1].get<std::string>();
    if (!is_token(name) || !is_header_value(value)) return fail("Not a valid header: " + name);
    if (is_reserved_header(name)) return fail("The header " + name + " can't be set");
    headers.emplace_back(name, value);
  }
  return headers;
}

}  // namespace

Result<http::RequestSpec> read_fetch_args(const Json& args, const HttpAllowList& allowed) {
  if (!args.is_object()) return fail("The arguments must be an object");
  if (!args.contains("url") || !args["url"].is_string()) {
    return fail("The argument 'url' must be text");
  }
  auto method = read_method(args);
  if (!method) return method.error();
  auto headers = read_headers(args);
  if (!headers) return headers.error();
  std::optional<std::string> body;
  if (args.contains("body") && !args["body"].is_null()) {
    if (!args["body"].is_string()) return fail("The argument 'body' must be base64 text or null");
    auto decoded = base64_decode(args["body"].get<std::string>());
    if (!decoded) return fail("The argument 'body' is not valid base64");
    // The method is already upper-cased here, so "get" with a body is refused as well.
    if (*method == "GET" || *method == "HEAD") {
      return fail("A " + *method + " request can't have a body");
    }
    body = std::move(*decoded);
  }
  auto url = check_http_destination(args["url"].get<std::string>(), allowed);
  if (!url) return url.error();
  return http::RequestSpec{std::move(*method), url->href(), std::move(*headers), std::move(body)};
}

Result<std::uint64_t> read_request_id(const Json& args) {
  if (!args.is_object() || !args.contains("rid")) return fail("The argument 'rid' is missing");
  const Json& rid = args["rid"];
  // Both branches are needed because a JSON integer may be held as signed or unsigned; 7 passes,
  // while 0, -3, 2.5 and "7" all fail.
  if (rid.is_number_unsigned() && rid.get<std::uint64_t>() > 0) return rid.get<std::uint64_t>();
  if (rid.is_number_integer() && rid.get<std::int64_t>() > 0) {
    return static_cast<std::uint64_t>(rid.get<std::int64_t>());
  }
  return fail("The argument 'rid' must be a request number");
}

Json headers_for_page(const http::Headers& headers) {
  Json out = Json::array();
  for (const auto& [name, value] : headers) {
    // Cookies stay in the native cookie store, as a browser keeps them from page scripts.
    const std::string l = lower(name);
    // Compared after lower-casing, so "Set-Cookie" in any case is dropped; other headers keep
    // their original spelling, order and repeats.
    if (l == "set-cookie" || l == "set-cookie2") continue;
    out.push_back(Json::array({name, value}));
  }
  return out;
}

}  // namespace korvi
