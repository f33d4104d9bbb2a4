#include "lib/command_line.hpp"

#include "korvi/common/url.hpp"

namespace korvi {
namespace {

// Links longer than this are not ours: the interface's routes are short, and the text is
// handed to the page in a script.
constexpr std::size_t kMaxLinkLength = 16 * 1024;

bool valid_utf8(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t extra = 0;
    unsigned int code = 0;
    if (lead < 0x80U) {
      ++i;
      continue;
    }
    if ((lead & 0xE0U) == 0xC0U) {
      extra = 1;
      code = lead & 0x1FU;
    } else if ((lead & 0xF0U) == 0xE0U) {
      extra = 2;
      code = lead & 0x0FU;
    } else if ((lead & 0xF8U) == 0xF0U) {
      extra = 3;
      code = lead & 0x07U;
    } else {
      return false;
    }
    if (i + extra >= text.size()) return false;
    for (std::size_t k = 1; k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0U) != 0x80U) return false;
      code = (code << 6U) | (next & 0x3FU);
    }
    const bool overlong = (extra == 1 && code < 0x80U) || (extra == 2 && code < 0x800U) ||
                          (extra == 3 && code < 0x10000U);
    if (overlong || code > 0x10FFFFU || (code >= 0xD800U && code <= 0xDFFFU)) return false;
    i += extra + 1;
  }
  return true;
}

}  // namespace

bool is_acceptable_deep_link(const std::string& text) {
  if (text.empty() || text.size() > kMaxLinkLength || !valid_utf8(text)) return false;
  for (const char c : text) {
    if (static_cast<unsigned char>(c) < 0x20U || c == 0x7F) return false;
  }
  const auto url = parse_url(text);
  return url.ok() && url->scheme == "korvi";
}

CommandLine parse_command_line(const std::vector<std::string>& args) {
  CommandLine line;
  bool options_done = false;
  for (const auto& arg : args) {
    if (!options_done && arg == "--") {
      options_done = true;
      continue;
    }
    if (!options_done && arg == "--automation") {
      line.automation = true;
      continue;
    }
    if (is_acceptable_deep_link(arg)) line.links.push_back(arg);
  }
  return line;
}

}  // namespace korvi
