#pragma once

#include <vector>

#include "http/router.hpp"

namespace korvi::service::routines {

class Scheduler;

/// Listing, creating, reading, changing, switching and deleting a workspace's routines, running
/// and stopping them, and reading their runs; with a test clock, also the route that moves it.
std::vector<Route> routes(Scheduler& scheduler);

}  // namespace korvi::service::routines
