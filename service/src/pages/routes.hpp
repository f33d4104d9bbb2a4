#pragma once

#include <vector>

#include "http/router.hpp"

namespace korvi::service::pages {

/// Listing, reading, writing and deleting a workspace's pages, and reading their history.
std::vector<Route> routes();

}  // namespace korvi::service::pages
