#pragma once

#include <vector>

#include "http/router.hpp"

namespace korvi::service::notifications {

/// The person's notification list, read marks and push devices.
std::vector<Route> routes();

/// Loopback-only triggers of the scheduled summaries, for tests and local trials.
std::vector<Route> dev_routes();

}  // namespace korvi::service::notifications
