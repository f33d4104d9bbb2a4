/*
 * Builds JSON success and error envelopes with their HTTP status, plus HTML pages and redirects.
 * Every error helper goes through `fail`, so all errors share one shape.
 */
#include "http/reply.hpp"

#include <algorithm>
#include <iostream>

namespace korvi::service {

Reply ok(Json data, unsigned status) {
  // The envelope is dumped with the replace handler, so invalid UTF-8 in the data becomes U+FFFD
  // instead of throwing.
  Json envelope = {{"success", true}, {"data", std::move(data)}};
  return Reply{status,
               envelope.dump(-1, ' ', false, Json::error_handler_t::replace),
               "application/json",
               {}};
}

Reply fail(unsigned status, std::string_view code, std::string_view message) {
  Json envelope = {{"success", false}, {"error", {{"code", code}, {"message", message}}}};
  return Reply{status,
               envelope.dump(-1, ' ', false, Json::error_handler_t::replace),
               "application/json",
               {}};
}

Reply bad_body(std::string_view message) {
  return fail(400, "INVALID_REQUEST_BODY", message);
}

Reply not_found(std::string_view message) {
  return fail(404, "NOT_FOUND", message);
}

Reply forbidden(std::string_view message) {
  return fail(403, "FORBIDDEN", message);
}

Reply too_many_requests(std::string_view message, std::int64_t retry_after_ms) {
  auto reply = fail(429, "TOO_MANY_REQUESTS", message);
  // Rounds up to whole seconds: 1500 ms gives 2, and 0 or any negative value gives 1.
  const auto seconds = std::max<std::int64_t>(1, (retry_after_ms + 999) / 1000);
  reply.headers.emplace_back("Retry-After", std::to_string(seconds));
  return reply;
}

std::string size_text(std::uint64_t bytes) {
  constexpr std::uint64_t kKiB = 1024;
  constexpr std::uint64_t kMiB = kKiB * kKiB;
  // Uses the largest unit that divides the count exactly: 2097152 gives "2 MiB", 1536 gives "1536
  // bytes", 0 gives "0 bytes".
  if (bytes >= kMiB && bytes % kMiB == 0) return std::to_string(bytes / kMiB) + " MiB";
  if (bytes >= kKiB && bytes % kKiB == 0) return std::to_string(bytes / kKiB) + " KiB";
  return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}

Reply too_large(std::uint64_t limit) {
  return fail(413, "PAYLOAD_TOO_LARGE", "the request body is larger than " + size_text(limit));
}

// The message sent to the client is fixed and never includes the cause.
Reply internal(const Error& cause) {
  std::cerr << "internal error: " << cause.message << std::endl;
  return fail(500, "INTERNAL_ERROR", "something went wrong on our side");
}

Reply html(unsigned status, std::string body) {
  Reply reply{status, std::move(body), "text/html; charset=utf-8", {}};
  return reply;
}

Reply see_other(std::string location) {
  // The redirect carries an empty body; only the Location header matters.
  Reply reply{303, {}, "text/plain", {}};
  reply.headers.emplace_back("Location", std::move(location));
  return reply;
}

}  // namespace korvi::service
