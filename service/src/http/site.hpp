#pragma once

// clang-format off
// Boost 1.74's awaitable.hpp uses std::exchange without including <utility>.
#include <utility>
#include <boost/asio/awaitable.hpp>
// clang-format on
#include <cstdint>
#include <string_view>

#include "http/message.hpp"
#include "http/router.hpp"

namespace korvi::service {

/// What the network layer serves. Which paths exist, how large their bodies may be and which of
/// them become sockets is decided by the route table behind it, never by the connection.
class Site {
 public:
  virtual ~Site() = default;

  /// Answers one request, awaiting the routes that wait for work done elsewhere; never throws.
  virtual boost::asio::awaitable<Reply> respond(Request req) = 0;
  /// The largest body the route for `method` and the request `target` (path and query) takes.
  virtual std::uint64_t body_limit(Method method, std::string_view target) const = 0;
  /// The socket route for the request `target`, or null when no socket lives there.
  virtual const Route* socket_route(std::string_view target) const = 0;
};

}  // namespace korvi::service
