/*
 * Turns the host part of a URL into its serialised form, or nullopt when it is not a valid host.
 * parse_host sends bracketed text to the IPv6 reader and writer. Other text is either
 * percent-encoded as an opaque host or, for special schemes, checked and lower-cased; when its
 * last dotted part looks like a number it is reparsed as an IPv4 address and written back as four
 * decimal parts. The helpers keep no state between calls.
 */
#include "url_host.hpp"

#include <array>
#include <cstdint>
#include <vector>

namespace korvi::url_detail {
namespace {

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Code points that may never appear in a host, whatever the scheme.
bool is_forbidden_host_char(unsigned char c) {
  switch (c) {
    case 0x00:
    case '\t':
    case '\n':
    case '\r':
    case ' ':
    case '#':
    case '/':
    case ':':
    case '<':
    case '>':
    case '?':
    case '@':
    case '[':
    case '\\':
    case ']':
    case '^':
    case '|':
      return true;
    default:
      return false;
  }
}

// Domains of special URLs additionally refuse controls, DEL and '%': we do not decode
// percent-escapes in hosts, so a '%' there is always refused.
bool is_forbidden_domain_char(unsigned char c) {
  return is_forbidden_host_char(c) || c < 0x20 || c == '%' || c == 0x7F;
}

// Always returns at least one part and keeps empty parts, so "a..b." gives "a", "", "b", "" and an
// empty input gives one empty part.
std::vector<std::string_view> split_dots(std::string_view s) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t dot = s.find('.', start);
    if (dot == std::string_view::npos) {
      parts.push_back(s.substr(start));
      return parts;
    }
    parts.push_back(s.substr(start, dot - start));
    start = dot + 1;
  }
}

// One dotted part of a legacy IPv4 address: decimal, 0x-hex or 0-octal. Values beyond 32
// bits are clamped so the range checks below still refuse them.
std::optional<std::uint64_t> parse_ipv4_number(std::string_view s) {
  if (s.empty()) return std::nullopt;
  int radix = 10;
  // A lone "0" stays decimal, and "0x" with nothing after it reads as zero because the digit loop
  // then runs no times.
  if (s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    radix = 16;
    s.remove_prefix(2);
  } else if (s.size() >= 2 && s[0] == '0') {
    radix = 8;
    s.remove_prefix(1);
  }
  std::uint64_t value = 0;
  for (char c : s) {
    const int digit = radix == 16 ? hex_value(c) : (is_digit(c) ? c - '0' : -1);
    if (digit < 0 || digit >= radix) return std::nullopt;
    value = value * static_cast<std::uint64_t>(radix) + static_cast<std::uint64_t>(digit);
    // Clamping also keeps the next multiply within 64 bits, since the value stays below 2^37.
    if (value > 0xFFFFFFFFull) value = 0x100000000ull;
  }
  return value;
}

// A last part of only decimal digits counts even when it fails to parse. "a.09" is not valid
// octal, yet it goes to the IPv4 parser and fails there rather than passing as a domain. One
// trailing dot is ignored, so "1.2.3." looks at "3".
bool ends_in_number(std::string_view host) {
  auto parts = split_dots(host);
  if (parts.back().empty()) {
    if (parts.size() == 1) return false;
    parts.pop_back();
  }
  const std::string_view last = parts.back();
  if (last.empty()) return false;
  bool all_digits = true;
  for (char c : last) all_digits = all_digits && is_digit(c);
  return all_digits || parse_ipv4_number(last).has_value();
}

std::optional<std::string> parse_ipv4(std::string_view host) {
  auto parts = split_dots(host);
  if (parts.back().empty() && parts.size() > 1) parts.pop_back();
  if (parts.size() > 4) return std::nullopt;
  std::vector<std::uint64_t> numbers;
  for (auto part : parts) {
    auto n = parse_ipv4_number(part);
    if (!n) return std::nullopt;
    numbers.push_back(*n);
  }
  for (std::size_t i = 0; i + 1 < numbers.size(); ++i) {
    if (numbers[i] > 255) return std::nullopt;
  }
  const std::uint64_t limit = 1ull << (8 * (5 - numbers.size()));
  if (numbers.back() >= limit) return std::nullopt;
  std::uint64_t address = numbers.back();
  for (std::size_t i = 0; i + 1 < numbers.size(); ++i) address += numbers[i] << (8 * (3 - i));
  std::string out;
  for (int shift = 24; shift >= 0; shift -= 8) {
    if (!out.empty()) out += '.';
    out += std::to_string((address >> shift) & 0xFF);
  }
  return out;
}

using Ipv6 = std::array<std::uint16_t, 8>;

// Reads the dotted IPv4 tail of an IPv6 address ("::ffff:127.0.0.1") into two pieces.
bool parse_ipv4_tail(std::string_view in, std::size_t& p, Ipv6& address, int& piece) {
  // Needs exactly four decimal numbers, each at most 255, with single dots between them and no
  // leading zeros; "0" alone is allowed.
  int numbers_seen = 0;
  while (p < in.size()) {
    int value = -1;
    if (numbers_seen > 0) {
      if (in[p] != '.' || numbers_seen >= 4) return false;
      ++p;
    }
    if (p >= in.size() || !is_digit(in[p])) return false;
    while (p < in.size() && is_digit(in[p])) {
      const int digit = in[p] - '0';
      if (value == 0) return false;  // No leading zeros.
      value = value < 0 ? digit : value * 10 + digit;
      if (value > 255) return false;
      ++p;
    }
    address[piece] = static_cast<std::uint16_t>(address[piece] * 0x100 + value);
    ++numbers_seen;
    if (numbers_seen == 2 || numbers_seen == 4) ++piece;
  }
  return numbers_seen == 4;
}

std::optional<Ipv6> parse_ipv6(std::string_view in) {
  Ipv6 address{};
  int piece = 0;
  // compress holds the piece index where "::" stands, or -1 when there is none.
  int compress = -1;
  std::size_t p = 0;
  if (p < in.size() && in[p] == ':') {
    if (in.size() < 2 || in[1] != ':') return std::nullopt;
    p = 2;
    // A leading ':' is only valid as the start of "::".
    compress = ++piece;
  }
  while (p < in.size()) {
    if (piece == 8) return std::nullopt;
    if (in[p] == ':') {
      if (compress != -1) return std::nullopt;
      ++p;
      compress = ++piece;
      continue;
    }
    int value = 0;
    std::size_t length = 0;
    while (length < 4 && p < in.size() && hex_value(in[p]) >= 0) {
      value = value * 16 + hex_value(in[p]);
      ++p;
      ++length;
    }
    if (p < in.size() && in[p] == '.') {
      // A dot means the digits just read begin an embedded IPv4 address. That address needs two
      // free pieces, so piece may be at most 6, and p rewinds so the digits are reread as decimal.
      if (length == 0 || piece > 6) return std::nullopt;
      p -= length;
      if (!parse_ipv4_tail(in, p, address, piece)) return std::nullopt;
      break;
    }
    if (p < in.size() && in[p] == ':') {
      ++p;
      if (p >= in.size()) return std::nullopt;
    } else if (p < in.size()) {
      return std::nullopt;
    }
    address[piece++] = static_cast<std::uint16_t>(value);
  }
  // Pieces written after "::" move to the end. For "::1", compress is 1, the 1 lands in
  // address[1], piece becomes 2, and one swap moves it to address[7].
  if (compress != -1) {
    int swaps = piece - compress;
    piece = 7;
    while (piece != 0 && swaps > 0) {
      std::swap(address[piece], address[compress + swaps - 1]);
      --piece;
      --swaps;
    }
  } else if (piece != 8) {
    return std::nullopt;
  }
  return address;
}

std::string serialize_ipv6(const Ipv6& address) {
  // The first longest run of two or more zero pieces is written as "::".
  int best_start = -1, best_len = 1;
  for (int i = 0; i < 8;) {
    int j = i;
    while (j < 8 && address[j] == 0) ++j;
    // The comparison is strictly longer, so of two equal runs the first wins. Because best_len
    // starts at 1, a single zero piece is written as "0".
    if (j - i > best_len) {
      best_start = i;
      best_len = j - i;
    }
    i = j == i ? i + 1 : j;
  }
  static constexpr std::string_view kHex = "0123456789abcdef";
  std::string out = "[";
  for (int i = 0; i < 8; ++i) {
    // Inside the address, the piece before already wrote its ':', so one more makes "::". For
    // {1,0,0,0,0,0,0,1} the output is "[1::1]".
    if (i == best_start) {
      out += i == 0 ? "::" : ":";
      i += best_len - 1;
      continue;
    }
    std::string piece;
    for (int shift = 12; shift >= 0; shift -= 4) {
      const int nibble = (address[i] >> shift) & 0xF;
      // Leading zero nibbles are dropped but the last nibble is always written, so 0 prints as "0"
      // and 0x00AB as "ab".
      if (!piece.empty() || nibble != 0 || shift == 0) piece += kHex[nibble];
    }
    out += piece;
    if (i != 7) out += ':';
  }
  out += ']';
  return out;
}

}  // namespace

std::optional<std::string> parse_host(std::string_view input, HostKind kind) {
  // Bracketed text is read as IPv6 for both kinds.
  if (!input.empty() && input.front() == '[') {
    if (input.size() < 2 || input.back() != ']') return std::nullopt;
    auto address = parse_ipv6(input.substr(1, input.size() - 2));
    if (!address) return std::nullopt;
    return serialize_ipv6(*address);
  }
  std::string out;
  // Opaque hosts refuse only the forbidden set and percent-encode controls and bytes above '~';
  // '%' passes through.
  if (kind == HostKind::opaque) {
    for (unsigned char c : input) {
      if (is_forbidden_host_char(c)) return std::nullopt;
      append_encoded(out, c, in_c0_set);
    }
    return out;
  }
  for (unsigned char c : input) {
    if (is_forbidden_domain_char(c)) return std::nullopt;
    // Only ASCII letters are lower-cased; bytes from 0x80 up pass unchanged.
    out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : static_cast<char>(c);
  }
  // A host that ends in a number either parses as IPv4 or fails as a whole.
  if (!out.empty() && ends_in_number(out)) return parse_ipv4(out);
  return out;
}

}  // namespace korvi::url_detail
