#pragma once

#include <vector>

#include "groups/events.hpp"
#include "http/router.hpp"

namespace korvi::service::groups {

/// The group chat endpoints; who leaves a group is told to `departures`.
std::vector<Route> routes(Departures& departures);

}  // namespace korvi::service::groups
