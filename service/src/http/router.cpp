/*
 * Matches request paths against route patterns. `add` splits each pattern into segments and counts
 * its literal ones. `find` keeps the routes whose segment count and upgrade kind fit the path,
 * binds the placeholders from percent-decoded segments, and picks the route for the method with
 * the most literal segments. `path_known` is set when any route matches the path, whatever its
 * method.
 */
#include "http/router.hpp"

#include "core/text.hpp"

namespace korvi::service {

const std::string& Ctx::param(std::string_view name) const {
  static const std::string kEmpty;
  auto it = params.find(name);
  return it == params.end() ? kEmpty : it->second;
}

// "/a/b" gives {"a","b"}, "/" gives {""}, and "/a/" gives {"a",""}. A trailing slash therefore
// adds a segment and does not match "/a".
std::vector<std::string_view> split_path(std::string_view path) {
  std::vector<std::string_view> parts;
  if (!path.empty() && path.front() == '/') path.remove_prefix(1);
  while (true) {
    const auto slash = path.find('/');
    parts.push_back(path.substr(0, slash));
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return parts;
}

Route deferred_route(Method method, std::string_view pattern, Access access,
                     DeferredHandler handler) {
  // Fields are positional: there is no plain handler, and the body limit is `kJsonBodyLimit`.
  return Route{method, pattern, access, {}, kJsonBodyLimit, {}, std::move(handler)};
}

void Router::add(const std::vector<Route>& routes) {
  for (const auto& route : routes) {
    Compiled compiled{route, {}, 0};
    for (auto part : split_path(route.pattern)) {
      compiled.segments.emplace_back(part);
      // Every segment not starting with '{' counts as literal, including an empty one.
      if (part.empty() || part.front() != '{') ++compiled.literals;
    }
    routes_.push_back(std::move(compiled));
  }
}

Router::Match Router::find(Method method, std::string_view path) const {
  return find(method, path, false);
}

const Route* Router::find_upgrade(std::string_view path) const {
  return find(Method::kGet, path, true).route;
}

Router::Match Router::find(Method method, std::string_view path, bool upgrade) const {
  Match best;
  int best_literals = -1;
  const auto parts = split_path(path);
  for (const auto& candidate : routes_) {
    if (candidate.segments.size() != parts.size()) continue;
    // Upgrade routes match only through `find_upgrade`, and plain routes only through `find`.
    if (static_cast<bool>(candidate.route.upgrade) != upgrade) continue;
    std::map<std::string, std::string, std::less<>> params;
    bool matched = true;
    for (std::size_t i = 0; i < parts.size() && matched; ++i) {
      const auto& want = candidate.segments[i];
      if (!want.empty() && want.front() == '{') {
        std::string decoded;
        // A placeholder refuses an empty segment or bad percent-encoding; "{org}" binds the name
        // "org".
        matched = !parts[i].empty() && percent_decode(parts[i], decoded);
        params[want.substr(1, want.size() - 2)] = std::move(decoded);
      } else {
        matched = want == parts[i];
      }
    }
    if (!matched) continue;
    best.path_known = true;
    // `path_known` is set before the method check. Against "/orgs/new", "/orgs/new" beats
    // "/orgs/{org}" with two literals to one, and on a tie the earlier-added route stays.
    if (candidate.route.method != method || candidate.literals <= best_literals) continue;
    best_literals = candidate.literals;
    best.route = &candidate.route;
    best.params = std::move(params);
  }
  return best;
}

}  // namespace korvi::service
