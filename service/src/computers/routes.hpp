#pragma once

#include <vector>

#include "http/router.hpp"

namespace korvi::service::computers {

class Computers;

/// The computer's state, tabs, screen and terminal sockets, and its files.
std::vector<Route> routes(Computers& computers);

/// The computer folder's listing, folders, deleting, moving and raw transfers.
std::vector<Route> file_routes(Computers& computers);

}  // namespace korvi::service::computers
