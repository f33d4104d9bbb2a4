/*
 * Makes one blocking request over http or https and keeps the whole answer in memory. The header
 * callback feeds each line to a ResponseBlock, and the body callback appends to a Collected record
 * until the body would pass max_body. After the transfer, an oversize body is reported first, then
 * any curl failure, and otherwise the status, the last header block and the body.
 */
#include <array>

#include "curl_handles.hpp"
#include "http_lines.hpp"
#include "korvi/common/http_client.hpp"

namespace korvi::http {
namespace {

// Shared by both callbacks for one transfer; too_large tells get() that the abort came from the
// size limit, not the network.
struct Collected {
  detail::ResponseBlock block;
  Headers headers;
  std::string body;
  std::size_t max_body = 0;
  bool too_large = false;
};

size_t collect_header(char* data, size_t size, size_t count, void* user) {
  auto* c = static_cast<Collected*>(user);
  // With redirects followed, only the last answer's headers are kept.
  if (c->block.add_line(std::string_view(data, size * count))) c->headers = c->block.headers;
  return size * count;
}

size_t collect_body(char* data, size_t size, size_t count, void* user) {
  auto* c = static_cast<Collected*>(user);
  // Returning fewer bytes than given makes curl abort: with max_body 10 and 8 bytes held, a 5-byte
  // piece fails.
  if (c->body.size() + size * count > c->max_body) {
    c->too_large = true;
    return 0;
  }
  c->body.append(data, size * count);
  return size * count;
}

}  // namespace

Result<Response> get(const std::string& url, const GetOptions& options) {
  detail::ensure_curl_global();
  detail::CurlEasy easy(curl_easy_init());
  if (!easy) return fail("Can't prepare the request");
  CURL* h = easy.get();
  Collected collected;
  collected.max_body = options.max_body;
  std::array<char, CURL_ERROR_SIZE> error_buffer{};
  detail::CurlSlist header_list;
  bool ok = true;
  for (const auto& [name, value] : options.headers)
    ok = ok && header_list.append(std::string(name).append(": ").append(value));
  // Once ok is false, later options and header lines are skipped, so a single check after setup
  // covers them all.
  const auto set = [&](CURLoption option, auto value) {
    ok = ok && curl_easy_setopt(h, option, value) == CURLE_OK;
  };
  set(CURLOPT_URL, url.c_str());
  set(CURLOPT_PROTOCOLS_STR, "http,https");
  set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  set(CURLOPT_FOLLOWLOCATION, options.follow_redirects ? 1L : 0L);
  set(CURLOPT_MAXREDIRS, 5L);
  set(CURLOPT_NOSIGNAL, 1L);
  set(CURLOPT_CONNECTTIMEOUT, 15L);
  set(CURLOPT_TIMEOUT, static_cast<long>(options.timeout.count()));
  set(CURLOPT_ACCEPT_ENCODING, "");
  set(CURLOPT_USERAGENT, "Korvi");
  set(CURLOPT_HTTPHEADER, header_list.get());
  set(CURLOPT_ERRORBUFFER, error_buffer.data());
  set(CURLOPT_HEADERFUNCTION, collect_header);
  set(CURLOPT_HEADERDATA, &collected);
  set(CURLOPT_WRITEFUNCTION, collect_body);
  set(CURLOPT_WRITEDATA, &collected);
  if (!ok) return fail("Can't prepare the request");

  const CURLcode code = curl_easy_perform(h);
  // Checked before the curl code, since the size abort itself makes curl report a write error.
  if (collected.too_large) {
    return fail("The answer from " + url + " is larger than " + std::to_string(options.max_body) +
                " bytes");
  }
  if (code != CURLE_OK) return fail(detail::curl_error_text(code, error_buffer.data()));
  Response response;
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &response.status);
  response.headers = std::move(collected.headers);
  response.body = std::move(collected.body);
  return response;
}

}  // namespace korvi::http
