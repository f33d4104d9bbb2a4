#pragma once

#include <vector>

#include "http/router.hpp"

namespace korvi::service::marketplace {

/// Browsing the marketplace: lists, a template with its versions, categories, a workspace's own
/// listings, and the lists anyone may read without signing in.
std::vector<Route> browse_routes();

/// Hiring templates and upgrading the bots hired from them.
std::vector<Route> hire_routes();

/// Publishing bots, new versions, listing changes, deleting and reporting templates.
std::vector<Route> publish_routes();

}  // namespace korvi::service::marketplace
