#pragma once

#include <vector>

#include "http/router.hpp"

namespace korvi::service::dev {

/// The outbox as JSON and as a page, for this computer only.
std::vector<Route> routes();

}  // namespace korvi::service::dev
