#pragma once

// clang-format off
// Boost 1.74's awaitable.hpp uses std::exchange without including <utility>.
#include <utility>
#include <boost/asio/awaitable.hpp>
// clang-format on
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "http/context.hpp"
#include "http/message.hpp"

namespace korvi::service {

/// Who may call a route.
enum class Access {
  kPublic,    ///< Anyone.
  kUser,      ///< A valid access token is required.
  kLoopback,  ///< Only clients on this machine (dev mail, the local payment pages).
};

/// A handler: reads the context, returns the answer.
using Handler = std::function<Reply(Ctx&)>;

/// A handler that waits for work done elsewhere (such as password hashing on its own threads)
/// without holding up the connection's thread meanwhile.
using DeferredHandler = std::function<boost::asio::awaitable<Reply>(Ctx&)>;

struct Upgrading;
/// Takes over a connection that asked to become a socket.
using Upgrade = std::function<void(Upgrading&)>;

/// The body a route takes unless it says otherwise: any JSON request fits with room to spare.
inline constexpr std::uint64_t kJsonBodyLimit = std::uint64_t{1024} * 1024;

/// One line of a route table.
struct Route {
  Method method;
  std::string_view pattern;  ///< Literal segments and {name} parameters.
  Access access;
  Handler handler;
  std::uint64_t body_limit = kJsonBodyLimit;  ///< Larger bodies are refused with 413.
  /// Set on a socket's route: only requests to become a socket are routed here, and to this.
  Upgrade upgrade = {};
  /// Set instead of `handler` on a route whose answer is awaited.
  DeferredHandler deferred = {};
};

/// A route whose handler is awaited.
Route deferred_route(Method method, std::string_view pattern, Access access,
                     DeferredHandler handler);

/// Matches method and path against the route tables of every area.
class Router {
 public:
  /// Adds a table; within all tables, a literal segment beats a parameter at the same place.
  void add(const std::vector<Route>& routes);

  struct Match {
    const Route* route = nullptr;  ///< Null when nothing matched.
    bool path_known = false;       ///< The path matched some route under another method.
    std::map<std::string, std::string, std::less<>> params;
  };

  /// Finds the route for `method` and the raw (percent-encoded) `path`; socket routes are left
  /// out.
  Match find(Method method, std::string_view path) const;
  /// Finds the socket route for the raw `path`.
  const Route* find_upgrade(std::string_view path) const;

 private:
  struct Compiled {
    Route route;
    std::vector<std::string> segments;  ///< "{x}" marks a parameter.
    int literals = 0;
  };
  Match find(Method method, std::string_view path, bool upgrade) const;

  std::vector<Compiled> routes_;
};

/// Splits a path at slashes, ignoring the leading one.
std::vector<std::string_view> split_path(std::string_view path);

}  // namespace korvi::service
