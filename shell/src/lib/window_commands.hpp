#pragma once

#include "platform/shell.hpp"

namespace korvi {

/// Adds the window-control commands (`window.*`) and `event.emit`, through which the page
/// announces events to native listeners as well as to itself.
void register_window_commands(platform::Shell& shell);

}  // namespace korvi
