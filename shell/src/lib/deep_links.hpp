#pragma once

#include <string>
#include <vector>

#include "platform/shell.hpp"

namespace korvi {

/// True when `payload` is a list whose every item is a text that parses as a URL.
bool is_url_list(const platform::Json& payload);

/// Adds `deep_link.get_current` (the links that started the program, or null) and the
/// native listener that brings the window forward for each well-formed deep-link event.
void register_deep_links(platform::Shell& shell, std::vector<std::string> startup_links);

/// Handles the command line of a later launch: announces its `korvi:` links to the page,
/// then brings the window forward.
void take_over_launch(platform::Shell& shell, const std::vector<std::string>& args);

/// Un-minimizes, shows and focuses the main window, if there is one.
void bring_to_front(platform::Shell& shell);

}  // namespace korvi
