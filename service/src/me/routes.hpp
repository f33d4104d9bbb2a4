#pragma once

#include <vector>

#include "http/router.hpp"

namespace korvi::service::auth {
class PasswordPool;
}

namespace korvi::service::me {

/// The signed-in person's profile, settings and account deletion, which checks the password on
/// `passwords`.
std::vector<Route> routes(auth::PasswordPool& passwords);

}  // namespace korvi::service::me
