#pragma once

#include <vector>

#include "http/router.hpp"

namespace korvi::service::audit {

/// A workspace's audit log, page by page.
std::vector<Route> routes();

}  // namespace korvi::service::audit
