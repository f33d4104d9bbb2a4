#pragma once

#include <vector>

#include "http/router.hpp"

namespace korvi::service::chat {

class Hub;

/// The chat socket: a request to become a socket at its path is handed to `hub`'s sessions.
std::vector<Route> routes(Hub& hub);

}  // namespace korvi::service::chat
