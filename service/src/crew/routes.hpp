#pragma once

#include <vector>

#include "http/router.hpp"

namespace korvi::service::crew {

/// Listing, hiring, changing and removing a workspace's bots.
std::vector<Route> bot_routes();
/// A bot's memories and the workspace memory overview.
std::vector<Route> memory_routes();
/// The tool catalogue, bots' tool switches and standing permissions.
std::vector<Route> tool_routes();
/// Bots' proactive work settings.
std::vector<Route> proactive_routes();
/// Departments of the crew list.
std::vector<Route> department_routes();
/// Each person's pins.
std::vector<Route> pin_routes();

/// Every crew route above, with the model catalogue.
std::vector<Route> routes();

}  // namespace korvi::service::crew
