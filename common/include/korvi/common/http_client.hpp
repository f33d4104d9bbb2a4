#pragma once

// The native HTTP client: a streaming request that runs on its own thread (head first, then
// the body in chunks, cancellable at any time), a cookie store shared by such requests and
// kept in a file, and a simple blocking GET.

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "korvi/common/result.hpp"

namespace korvi::http {

/// One header line as name and value, in the order they were sent or received.
using Header = std::pair<std::string, std::string>;
using Headers = std::vector<Header>;

/// The error text of every call made after a request was cancelled.
inline constexpr std::string_view kCancelledText = "Request cancelled";

/// What to send. Redirects are never followed: a 3xx answer is the answer.
struct RequestSpec {
  std::string method = "GET";
  std::string url;
  Headers headers;
  std::optional<std::string> body;
  /// Gives up when the transfer moves less than one byte a second for this long; none waits
  /// as long as the server keeps the connection open (event streams may be quiet for long).
  std::optional<std::chrono::seconds> stall_timeout = std::nullopt;
  /// Offers compressed transfer, decoded on arrival. Signed downloads turn it off, so the
  /// bytes checked are exactly the bytes the server stores.
  bool accept_compressed = true;
};

/// The status line and headers of the final (non-1xx) answer.
struct Head {
  long status = 0;
  std::string status_text;
  std::string
      url;  ///< The URL that answered; equal to the request URL as redirects are not followed.
  Headers headers;
};

/// A piece of the answer's body. `done` is true once the body is complete; the last piece
/// may carry bytes as well.
struct BodyChunk {
  std::string bytes;
  bool done = false;
};

/// Cookies shared by all streaming requests that use the store, loaded from and saved to one
/// file (mode 0600) after every request so they survive restarts.
class CookieStore {
 public:
  /// Opens (creating if needed) the cookie file at `path` and loads its cookies.
  static Result<std::shared_ptr<CookieStore>> open(const std::string& path);
  ~CookieStore();
  CookieStore(const CookieStore&) = delete;
  CookieStore& operator=(const CookieStore&) = delete;
  CookieStore(CookieStore&&) = delete;
  CookieStore& operator=(CookieStore&&) = delete;

  /// Writes the current cookies to the file.
  void flush();

  struct Impl;
  /// For the request implementation only.
  Impl& impl() { return *impl_; }

 private:
  struct Key {
    explicit Key() = default;
  };

 public:
  /// Built only through open(); the key keeps other callers out.
  CookieStore(Key, std::unique_ptr<Impl> impl);

 private:
  std::unique_ptr<Impl> impl_;
};

/// A request whose transfer runs on its own thread. All members are thread-safe; destroying
/// the object cancels the transfer without waiting for its thread to wind down.
class StreamingRequest {
 public:
  /// Prepares the request; nothing is sent before start(). `cookies` may be null.
  StreamingRequest(RequestSpec spec, std::shared_ptr<CookieStore> cookies);
  ~StreamingRequest();
  StreamingRequest(const StreamingRequest&) = delete;
  StreamingRequest& operator=(const StreamingRequest&) = delete;
  StreamingRequest(StreamingRequest&&) = delete;
  StreamingRequest& operator=(StreamingRequest&&) = delete;

  /// Starts the transfer; later calls do nothing.
  void start();
  /// Starts the transfer if needed and waits for the answer's status line and headers.
  Result<Head> wait_head();
  /// Waits for the next piece of the body (after wait_head succeeded).
  Result<BodyChunk> read_chunk();
  /// Stops the transfer promptly; every later call fails with kCancelledText.
  void cancel();

  struct Transfer;

 private:
  std::shared_ptr<Transfer> transfer_;
};

/// Options of the blocking GET.
struct GetOptions {
  Headers headers;
  std::chrono::seconds timeout{60};                      ///< Limit for the whole exchange.
  std::size_t max_body = std::size_t{16} * 1024 * 1024;  ///< Larger answers fail.
  bool follow_redirects = false;
};

/// A complete answer of the blocking GET.
struct Response {
  long status = 0;
  Headers headers;
  std::string body;
};

/// Fetches `url` (http or https) and answers any status; fails only when no answer came.
Result<Response> get(const std::string& url, const GetOptions& options = {});

}  // namespace korvi::http
