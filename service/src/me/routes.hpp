#pragma once

#include <vector>

#include "http/router.hpp"

namespace korvi::service::me {

/// The signed-in person's profile, settings and account deletion.
std::vector<Route> routes();

}  // namespace korvi::service::me
