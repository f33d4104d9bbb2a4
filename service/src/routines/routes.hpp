#pragma once

#include <vector>

#include "http/router.hpp"

namespace korvi::service::routines {

/// Listing, creating, reading, changing, switching and deleting a workspace's routines, and
/// reading their runs.
std::vector<Route> routes();

}  // namespace korvi::service::routines
