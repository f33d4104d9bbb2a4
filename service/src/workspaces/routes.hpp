#pragma once

#include <vector>

#include "http/router.hpp"

namespace korvi::service::workspaces {

/// Workspaces, members and invites.
std::vector<Route> routes();

}  // namespace korvi::service::workspaces
