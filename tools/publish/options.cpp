/*
 * Turns the `--name value` pairs after a subcommand into a name-keyed map, rejecting any name the
 * caller did not list. Commands then ask for each value they require.
 */
#include "options.hpp"

#include <algorithm>

namespace korvi::publish {

Result<Options> Options::parse(std::span<char* const> args,
                               std::span<const std::string_view> known) {
  Options options;
  // Arguments are taken two at a time, a name followed by its value.
  for (std::size_t i = 0; i < args.size(); i += 2) {
    const std::string_view arg = args[i];
    if (arg.substr(0, 2) != "--") return fail("unexpected argument: " + std::string(arg));
    const std::string_view name = arg.substr(2);
    if (std::find(known.begin(), known.end(), name) == known.end()) {
      return fail("unknown option: " + std::string(arg));
    }
    if (i + 1 >= args.size()) return fail("missing value for " + std::string(arg));
    // A repeated option keeps its last value.
    options.values_[std::string(name)] = args[i + 1];
  }
  return options;
}

Result<std::string> Options::required(std::string_view name) const {
  const auto found = values_.find(name);
  // An empty value counts as missing.
  if (found == values_.end() || found->second.empty()) {
    return fail("missing option --" + std::string(name));
  }
  return found->second;
}

}  // namespace korvi::publish
