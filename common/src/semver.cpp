/*
 * Parses, orders and prints semantic versions made of three 64-bit numbers plus pre-release and
 * build identifier lists. parse_semver first splits off the build after the first '+', then the
 * pre-release after the first '-', and only then reads major.minor.patch. Because of that order,
 * dashes in build identifiers never start a pre-release. Ordering compares the three numbers, then
 * whether a pre-release is present, then the pre-release lists, and finally the build lists, so
 * versions that differ only in build are not equal. to_string joins the lists back with dots.
 */
#include "korvi/common/semver.hpp"

#include <algorithm>
#include <array>
#include <limits>

namespace korvi {
namespace {

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

bool is_identifier_char(char c) {
  return is_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
}

bool is_numeric(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), is_digit);
}

// A numeric part: digits only, no leading zero unless it is "0", and within 64 bits.
bool parse_number(std::string_view s, std::uint64_t& out) {
  if (!is_numeric(s) || (s.size() > 1 && s[0] == '0')) return false;
  std::uint64_t value = 0;
  for (char c : s) {
    const auto digit = static_cast<std::uint64_t>(c - '0');
    // Rejects a digit that would push value past the 64-bit maximum. For 1844674407370955161, the
    // digit 5 still fits and gives the maximum itself, but 6 is refused.
    if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) return false;
    value = value * 10 + digit;
  }
  out = value;
  return true;
}

// An empty identifier fails, so "1.0.0-", "a..b" and a trailing dot are all rejected. The
// leading-zero rule applies only where the flag is set, which parse_semver does for pre-release
// and not for build.
bool split_identifiers(std::string_view s, bool numeric_no_leading_zero,
                       std::vector<std::string>& out) {
  while (true) {
    const std::size_t dot = s.find('.');
    const std::string_view id = s.substr(0, dot);
    if (id.empty() || !std::all_of(id.begin(), id.end(), is_identifier_char)) return false;
    if (numeric_no_leading_zero && is_numeric(id) && id.size() > 1 && id[0] == '0') return false;
    out.emplace_back(id);
    if (dot == std::string_view::npos) return true;
    s.remove_prefix(dot + 1);
  }
}

// Numeric identifiers compare as numbers and sort before alphanumeric ones.
std::strong_ordering compare_identifier(const std::string& a, const std::string& b) {
  const bool a_num = is_numeric(a);
  const bool b_num = is_numeric(b);
  if (a_num && b_num) {
    // Equal-length digit strings compare like their numbers; this avoids overflow
    // for identifiers longer than 64 bits. Build identifiers may carry leading zeros.
    const auto a_digits = std::string_view(a).substr(std::min(a.find_first_not_of('0'), a.size()));
    const auto b_digits = std::string_view(b).substr(std::min(b.find_first_not_of('0'), b.size()));
    // Once leading zeros are gone, a longer digit run is the larger number.
    if (a_digits.size() != b_digits.size()) return a_digits.size() <=> b_digits.size();
    if (auto c = a_digits.compare(b_digits); c != 0) return c <=> 0;
    // Numerically equal identifiers order by written length, so "7" sorts before "007".
    return a.size() <=> b.size();
  }
  // A numeric identifier sorts before an alphanumeric one, so "1" < "alpha".
  if (a_num != b_num) return a_num ? std::strong_ordering::less : std::strong_ordering::greater;
  // Alphanumeric identifiers compare byte by byte in ASCII order, so "Z" < "a".
  return std::string_view(a) <=> std::string_view(b);
}

std::strong_ordering compare_lists(const std::vector<std::string>& a,
                                   const std::vector<std::string>& b) {
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
    if (auto c = compare_identifier(a[i], b[i]); std::is_neq(c)) return c;
  }
  // When one list is a prefix of the other, the shorter sorts first: "alpha" < "alpha.1".
  return a.size() <=> b.size();
}

std::string join(const std::vector<std::string>& ids) {
  std::string out;
  for (const auto& id : ids) {
    if (!out.empty()) out += '.';
    out += id;
  }
  return out;
}

}  // namespace

std::strong_ordering operator<=>(const Semver& a, const Semver& b) {
  if (auto c = a.major <=> b.major; std::is_neq(c)) return c;
  if (auto c = a.minor <=> b.minor; std::is_neq(c)) return c;
  if (auto c = a.patch <=> b.patch; std::is_neq(c)) return c;
  // A pre-release sorts before the release it leads up to.
  if (a.pre_release.empty() != b.pre_release.empty()) {
    // 1.0.0-rc.1 sorts before 1.0.0.
    return a.pre_release.empty() ? std::strong_ordering::greater : std::strong_ordering::less;
  }
  if (auto c = compare_lists(a.pre_release, b.pre_release); std::is_neq(c)) return c;
  // Build identifiers break ties after everything else.
  return compare_lists(a.build, b.build);
}

std::string Semver::to_string() const {
  std::string out =
      std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
  if (!pre_release.empty()) out += "-" + join(pre_release);
  if (!build.empty()) out += "+" + join(build);
  return out;
}

Result<Semver> parse_semver(std::string_view text) {
  const auto invalid = [&] { return fail("Not a semantic version: " + std::string(text)); };
  Semver v;
  std::string_view rest = text;
  // Build is taken first so "1.0.0+build-5" keeps "build-5" as build rather than reading "-5" as a
  // pre-release.
  if (const std::size_t plus = rest.find('+'); plus != std::string_view::npos) {
    if (!split_identifiers(rest.substr(plus + 1), false, v.build)) return invalid();
    rest = rest.substr(0, plus);
  }
  // The first dash after the numbers starts the pre-release; later dashes belong to it, so
  // "1.0.0-rc-1" gives the single identifier "rc-1".
  if (const std::size_t dash = rest.find('-'); dash != std::string_view::npos) {
    if (!split_identifiers(rest.substr(dash + 1), true, v.pre_release)) return invalid();
    rest = rest.substr(0, dash);
  }
  const std::array<std::uint64_t*, 3> parts = {&v.major, &v.minor, &v.patch};
  for (std::size_t left = parts.size(); auto* part : parts) {
    const bool last = --left == 0;
    const std::size_t dot = rest.find('.');
    if (last != (dot == std::string_view::npos)) return invalid();
    if (!parse_number(rest.substr(0, dot), *part)) return invalid();
    rest = last ? std::string_view() : rest.substr(dot + 1);
  }
  return v;
}

}  // namespace korvi
