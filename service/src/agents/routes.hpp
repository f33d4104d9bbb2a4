#pragma once

#include <vector>

#include "http/router.hpp"

namespace korvi::service::agents {

/// Listing, hiring and removing a workspace's bots (the parts the chat needs).
std::vector<Route> routes();

}  // namespace korvi::service::agents
