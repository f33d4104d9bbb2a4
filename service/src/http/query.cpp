/*
 * Reads query parameters as text or as range-checked whole numbers.
 */
#include "http/query.hpp"

#include <charconv>

namespace korvi::service {

// The query map has no transparent comparator, so the name is copied into a `std::string` for the
// lookup.
std::string text_param(const Request& req, std::string_view name) {
  const auto it = req.query.find(std::string(name));
  return it == req.query.end() ? std::string() : it->second;
}

std::optional<std::int64_t> whole_number(const Request& req, std::string_view name,
                                         std::int64_t fallback, std::int64_t low,
                                         std::int64_t high) {
  const auto it = req.query.find(std::string(name));
  if (it == req.query.end()) return fallback;
  const auto& text = it->second;
  std::int64_t value = 0;
  // `from_chars` refuses leading spaces and "+", and it reports overflow as an error. Together
  // with the end check, "5abc" stops after "5" and is refused.
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (value < low || value > high) return std::nullopt;
  return value;
}

}  // namespace korvi::service
