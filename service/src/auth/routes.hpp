#pragma once

#include <vector>

#include "http/router.hpp"

namespace korvi::service::auth {

/// Sign-up, sign-in, renewal, password reset and sign-out.
std::vector<Route> routes();

}  // namespace korvi::service::auth
