#pragma once

// The HTTP facility's table of open requests, keyed by the number the page holds.

#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>

#include "korvi/common/http_client.hpp"

namespace korvi {

/// One request the page has created and not yet finished or cancelled.
struct OpenRequest {
  explicit OpenRequest(http::RequestSpec spec, std::shared_ptr<http::CookieStore> cookies)
      : request(std::move(spec), std::move(cookies)) {}
  http::StreamingRequest request;
  std::atomic<bool> sent{false};
  std::atomic<bool> no_body{false};  ///< The status promises no body (101, 103, 204, 205, 304).
};

/// Thread-safe table of open requests. Numbers are never reused, so a late call for a
/// finished request can't reach a newer one.
class RequestTable {
 public:
  /// Adds a request and answers its number, or fails when too many are open.
  Result<std::uint64_t> add(std::shared_ptr<OpenRequest> request);
  /// The open request with this number, or the error to answer ("Request cancelled" for
  /// cancelled ones).
  Result<std::shared_ptr<OpenRequest>> find(std::uint64_t rid) const;
  /// Forgets a finished request.
  void remove(std::uint64_t rid);
  /// Cancels and forgets a request; finished ones are fine, unknown numbers fail.
  Result<void> cancel(std::uint64_t rid);

 private:
  static constexpr std::size_t kMaxOpen = 256;
  static constexpr std::size_t kCancelledMemory = 1024;

  mutable std::mutex mutex_;
  std::uint64_t next_ = 1;
  std::map<std::uint64_t, std::shared_ptr<OpenRequest>> open_;
  std::set<std::uint64_t> cancelled_;
  std::deque<std::uint64_t> cancelled_order_;
};

}  // namespace korvi
