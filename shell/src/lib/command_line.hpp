#pragma once

#include <string>
#include <vector>

namespace korvi {

/// What the program takes from its command line.
struct CommandLine {
  bool automation = false;         ///< Let WebDriver drive the window (tests only).
  std::vector<std::string> links;  ///< `korvi:` links, in the order given.
};

/// Reads the arguments after the program name. Only our own options before "--" count;
/// everything else (toolkit flags included) is ignored. Links are taken from anywhere, but
/// only valid `korvi:` URLs of reasonable length in valid UTF-8.
CommandLine parse_command_line(const std::vector<std::string>& args);

/// True when `text` is a link the program accepts from outside.
bool is_acceptable_deep_link(const std::string& text);

}  // namespace korvi
