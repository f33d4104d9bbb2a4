#pragma once

#include <vector>

#include "apps/servers.hpp"
#include "http/router.hpp"

namespace korvi::service::apps {

/// The app catalog, connections and each bot's apps.
std::vector<Route> routes(AppServers& servers);

}  // namespace korvi::service::apps
