/*
 * Performs one streaming GET and collects its body, refusing statuses outside 200-299 and bodies
 * over a size limit, judged first by the announced length and then as chunks arrive.
 * content_length finds the announced length case-insensitively, and reason_phrase supplies a fixed
 * wording for the failure texts.
 */
#include "ota/download.hpp"

#include <charconv>
#include <stop_token>

#include "korvi/common/http_client.hpp"

namespace korvi::ota {
namespace {

// Lowercases only names with the 14 characters of "content-length"; a value that does not parse
// whole, such as "12 " or "-1", is skipped and the search goes on.
std::optional<std::size_t> content_length(const http::Headers& headers) {
  for (const auto& [name, value] : headers) {
    if (name.size() != 14) continue;
    std::string lower;
    for (char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower != "content-length") continue;
    std::size_t length = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), length);
    if (error == std::errc() && end == value.data() + value.size()) return length;
  }
  return std::nullopt;
}

}  // namespace

std::string_view reason_phrase(long status) {
  switch (status) {
    case 200:
      return "OK";
    case 201:
      return "Created";
    case 202:
      return "Accepted";
    case 204:
      return "No Content";
    case 206:
      return "Partial Content";
    case 300:
      return "Multiple Choices";
    case 301:
      return "Moved Permanently";
    case 302:
      return "Found";
    case 303:
      return "See Other";
    case 304:
      return "Not Modified";
    case 307:
      return "Temporary Redirect";
    case 308:
      return "Permanent Redirect";
    case 400:
      return "Bad Request";
    case 401:
      return "Unauthorized";
    case 403:
      return "Forbidden";
    case 404:
      return "Not Found";
    case 405:
      return "Method Not Allowed";
    case 408:
      return "Request Timeout";
    case 410:
      return "Gone";
    case 429:
      return "Too Many Requests";
    case 500:
      return "Internal Server Error";
    case 501:
      return "Not Implemented";
    case 502:
      return "Bad Gateway";
    case 503:
      return "Service Unavailable";
    case 504:
      return "Gateway Timeout";
    default:
      return "";
  }
}

Result<std::string> download(const std::string& url, std::size_t max_bytes,
                             std::string_view too_big_text, const DownloadObserver& observer,
                             const DownloadControl& control) {
  http::RequestSpec spec;
  spec.url = url;
  spec.stall_timeout = control.stall_timeout;
  // A server that compressed an archive in transit would hand us other bytes than the
  // ones that were signed.
  spec.accept_compressed = false;
  http::StreamingRequest request(std::move(spec), nullptr);
  // Declared after the request so it is destroyed first and cannot cancel a request that is gone;
  // a stop already requested cancels at once.
  const std::stop_callback cancel_on_stop(control.stop, [&request] { request.cancel(); });
  auto head = request.wait_head();
  if (!head) return head.error();
  if (head->status < 200 || head->status > 299) {
    // The standard phrase, so that the text does not depend on what the server chose to say.
    std::string reason(reason_phrase(head->status));
    // An unknown status such as 418 falls back to the server's text, and with none the text ends
    // at the number: "{url} answered 418".
    if (reason.empty()) reason = head->status_text;
    std::string text = url + " answered " + std::to_string(head->status);
    if (!reason.empty()) text += " " + reason;
    return fail(std::move(text));
  }
  const auto announced = content_length(head->headers);
  // Checked before any body is read, so an oversized answer fails without being transferred.
  if (announced && *announced > max_bytes) return fail(std::string(too_big_text));
  if (observer.on_start) observer.on_start(announced);
  std::string body;
  if (announced) body.reserve(*announced);
  for (;;) {
    auto chunk = request.read_chunk();
    if (!chunk) return chunk.error();
    // Checked before appending, so a body of exactly max_bytes is accepted and one byte more fails
    // before the observer sees it.
    if (body.size() + chunk->bytes.size() > max_bytes) return fail(std::string(too_big_text));
    if (observer.on_chunk && !chunk->bytes.empty()) observer.on_chunk(chunk->bytes);
    body += chunk->bytes;
    if (chunk->done) break;
  }
  return body;
}

}  // namespace korvi::ota
