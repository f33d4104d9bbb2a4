#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "http/message.hpp"
#include "korvi/common/result.hpp"

namespace korvi::service {

using Json = nlohmann::json;

/// A success envelope carrying `data`.
Reply ok(Json data, unsigned status = 200);

/// An error envelope with a machine `code` and a message for people.
Reply fail(unsigned status, std::string_view code, std::string_view message);

/// 400 INVALID_REQUEST_BODY: the body is not what the endpoint reads.
Reply bad_body(std::string_view message);

/// 404 NOT_FOUND with `message`.
Reply not_found(std::string_view message);

/// 403 FORBIDDEN with `message`.
Reply forbidden(std::string_view message);

/// 429 TOO_MANY_REQUESTS with `message`, and a Retry-After header of `retry_after_ms` rounded up to
/// whole seconds (at least one).
Reply too_many_requests(std::string_view message, std::int64_t retry_after_ms);

/// 413 PAYLOAD_TOO_LARGE, naming the `limit` in bytes that the body went over.
Reply too_large(std::uint64_t limit);

/// A byte count as people read it: "1 MiB", "64 KiB", "300 bytes".
std::string size_text(std::uint64_t bytes);

/// 500 INTERNAL_ERROR; the cause goes to the log, never to the caller.
Reply internal(const Error& cause);

/// An HTML page.
Reply html(unsigned status, std::string body);

/// A 303 redirect to `location`.
Reply see_other(std::string location);

}  // namespace korvi::service

namespace korvi::service {

/// The reply of a finished write transaction, or 500 when the database failed.
inline Reply settle(Result<Reply> outcome) {
  if (!outcome) return internal(outcome.error());
  return std::move(*outcome);
}

/// A reply whose transaction commits even when it reports a refusal, such as a counted attempt.
struct CommitAnyway {
  Reply reply;
  bool ok() const { return true; }
};

}  // namespace korvi::service
