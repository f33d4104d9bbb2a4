#pragma once

#include <vector>

#include "http/router.hpp"

namespace korvi::service::computers {

class Computers;

/// The computer's state, tabs and screen sockets.
std::vector<Route> routes(Computers& computers);

}  // namespace korvi::service::computers
