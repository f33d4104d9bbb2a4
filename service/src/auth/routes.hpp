#pragma once

#include <vector>

#include "http/router.hpp"

namespace korvi::service::auth {

class PasswordPool;
class SignInThrottle;

/// Sign-up, sign-in, renewal, password reset and sign-out. Passwords are hashed on `pool`, and
/// failed sign-ins are slowed down by `throttle`.
std::vector<Route> routes(PasswordPool& pool, SignInThrottle& throttle);

}  // namespace korvi::service::auth
