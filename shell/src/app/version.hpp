#pragma once

#include <string_view>

namespace korvi::app {

/// The application's version, compiled into a file of its own so that a build of the same
/// program under another version differs in that one file.
std::string_view app_version();

}  // namespace korvi::app
