/*
 * Reads an HTTP header block one line at a time: a status line resets the block, a blank line
 * closes it, and other lines become trimmed name-value pairs, with folded lines joined to the
 * previous value.
 */
#include "http_lines.hpp"

#include <cctype>

namespace korvi::http::detail {
namespace {

// Only spaces and tabs are dropped at the front; the back also loses the line end.
std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() &&
         (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n')) {
    s.remove_suffix(1);
  }
  return s;
}

}  // namespace

bool equals_ignore_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

bool ResponseBlock::add_line(std::string_view line) {
  if (line.starts_with("HTTP/")) {
    // "HTTP/1.1 404 Not Found"; HTTP/2 and later send no reason phrase.
    *this = ResponseBlock{};
    line = trim(line);
    const std::size_t first = line.find(' ');
    if (first == std::string_view::npos) return false;
    const std::string_view rest = line.substr(first + 1);
    const std::size_t second = rest.find(' ');
    // Digits are read up to the first other character, so "HTTP/2 200" gives 200, and a status
    // with no digits stays 0.
    for (char c : rest.substr(0, second)) {
      if (c < '0' || c > '9') break;
      status = status * 10 + (c - '0');
    }
    if (second != std::string_view::npos) status_text = std::string(trim(rest.substr(second + 1)));
    return false;
  }
  // A blank line ends the block only after a status line was read, so a blank line before any
  // status line doesn't count.
  if (trim(line).empty()) return status != 0;
  if ((line.front() == ' ' || line.front() == '\t') && !headers.empty()) {
    // An obsolete folded continuation of the previous header's value.
    headers.back().second += " " + std::string(trim(line));
    return false;
  }
  const std::size_t colon = line.find(':');
  if (colon == std::string_view::npos) return false;
  headers.emplace_back(std::string(trim(line.substr(0, colon))),
                       std::string(trim(line.substr(colon + 1))));
  return false;
}

}  // namespace korvi::http::detail
