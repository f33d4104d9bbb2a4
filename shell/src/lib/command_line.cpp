#include "lib/command_line.hpp"

#include "korvi/common/url.hpp"
#include "korvi/common/utf8.hpp"

namespace korvi {
namespace {

// Links longer than this are not ours: the interface's routes are short, and the text is
// handed to the page in a script.
constexpr std::size_t kMaxLinkLength = std::size_t{16} * 1024;

}  // namespace

bool is_acceptable_deep_link(const std::string& text) {
  if (text.empty() || text.size() > kMaxLinkLength || !is_valid_utf8(text)) return false;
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
