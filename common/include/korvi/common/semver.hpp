#pragma once

// Semantic versions (semver 2.0): parsing, ordering and printing.

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "korvi/common/result.hpp"

namespace korvi {

/// A semantic version such as "1.4.0-beta.2+build.7".
struct Semver {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::vector<std::string> pre_release;  ///< Dot-separated identifiers after '-'.
  std::vector<std::string> build;        ///< Dot-separated identifiers after '+'.

  /// The canonical text, e.g. "0.13.0-rc.1+abc".
  std::string to_string() const;

  /// Orders by precedence (major, minor, patch, pre-release); build metadata breaks ties
  /// so that the order is total and agrees with equality.
  friend std::strong_ordering operator<=>(const Semver& a, const Semver& b);
  friend bool operator==(const Semver& a, const Semver& b) { return std::is_eq(a <=> b); }
};

/// Parses a version exactly: no leading "v", no blanks, no leading zeros in numbers.
Result<Semver> parse_semver(std::string_view text);

}  // namespace korvi
