#pragma once

#include <string>
#include <vector>

namespace korvi::app {

/// Starts Korvi with the arguments after the program name and runs until it ends;
/// answers the process's exit code.
int run(const std::vector<std::string>& args);

}  // namespace korvi::app
