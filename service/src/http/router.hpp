#pragma once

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
using Handler = Reply (*)(Ctx&);

/// One line of a route table.
struct Route {
  Method method;
  std::string_view pattern;  ///< Literal segments and {name} parameters.
  Access access;
  Handler handler;
};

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

  /// Finds the route for `method` and the raw (percent-encoded) `path`.
  Match find(Method method, std::string_view path) const;

 private:
  struct Compiled {
    Route route;
    std::vector<std::string> segments;  ///< "{x}" marks a parameter.
    int literals = 0;
  };
  std::vector<Compiled> routes_;
};

/// Splits a path at slashes, ignoring the leading one.
std::vector<std::string_view> split_path(std::string_view path);

}  // namespace korvi::service
