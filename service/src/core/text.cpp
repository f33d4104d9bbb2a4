/*
 * Small byte-level text helpers: HTML escaping, ASCII trimming and lower-casing, a loose email
 * check, the UTF-16 length of UTF-8 text, and percent encoding and decoding. Each works byte by
 * byte, and none checks that its input is valid UTF-8.
 */
#include "core/text.hpp"

#include <cctype>
#include <string_view>

namespace korvi::service {

std::string html_escape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out.push_back(c);
    }
  }
  return out;
}

std::string trim(std::string_view text) {
  // Only space, tab, newline and carriage return count as blank; other whitespace, such as form
  // feed, stays.
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return std::string(text);
}

std::string ascii_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    // Only A to Z change, so the bytes of multi-byte UTF-8 characters pass through untouched.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

bool acceptable_email(std::string_view email) {
  for (char c : email) {
    if (std::isspace(static_cast<unsigned char>(c))) return false;
  }
  const auto at = email.find('@');
  if (at == std::string_view::npos || at == 0 ||
      email.find('@', at + 1) != std::string_view::npos) {
    return false;
  }
  const auto domain = email.substr(at + 1);
  const auto dot = domain.find('.', 1);
  return dot != std::string_view::npos && dot + 1 < domain.size();
}

std::size_t utf16_length(std::string_view utf8) {
  std::size_t units = 0;
  for (unsigned char c : utf8) {
    if ((c & 0xC0) == 0x80) continue;  // continuation byte
    // Lead bytes of four-byte sequences (0xF0 and up) count two, as a surrogate pair does in
    // UTF-16: an emoji's four bytes count 2, and é's two bytes count 1.
    units += (c >= 0xF0) ? 2 : 1;
  }
  return units;
}

bool percent_decode(std::string_view in, std::string& out) {
  out.clear();
  out.reserve(in.size());
  for (std::size_t i = 0; i < in.size(); ++i) {
    if (in[i] != '%') {
      out.push_back(in[i]);
      continue;
    }
    // A % needs two hex digits after it; "%4" at the end or "%zz" returns false and leaves out
    // partly filled.
    if (i + 2 >= in.size() || !std::isxdigit(static_cast<unsigned char>(in[i + 1])) ||
        !std::isxdigit(static_cast<unsigned char>(in[i + 2]))) {
      return false;
    }
    // Only %XX sequences change, so %20 becomes a space while a plus sign stays a plus sign.
    out.push_back(static_cast<char>(std::stoi(std::string(in.substr(i + 1, 2)), nullptr, 16)));
    i += 2;
  }
  return true;
}

std::string percent_encode(std::string_view in) {
  static constexpr std::string_view kHex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : in) {
    // Only letters, digits and - _ . ~ stay as they are. Every other byte, including each byte of
    // 0x80 and up, becomes %XX in upper-case hex; a space, for example, becomes %20.
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(kHex.at(c >> 4));
      out.push_back(kHex.at(c & 15));
    }
  }
  return out;
}

}  // namespace korvi::service
