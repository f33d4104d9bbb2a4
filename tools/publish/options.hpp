#pragma once

#include <map>
#include <span>
#include <string>
#include <string_view>

#include "korvi/common/result.hpp"

namespace korvi::publish {

/// The `--name value` pairs given after a subcommand.
class Options {
 public:
  /// Reads `--name value` pairs; anything else, or a name outside `known`, fails.
  static Result<Options> parse(std::span<char* const> args,
                               std::span<const std::string_view> known);

  /// The value of a required option, or a failure that names it.
  Result<std::string> required(std::string_view name) const;

 private:
  std::map<std::string, std::string, std::less<>> values_;
};

}  // namespace korvi::publish
