#pragma once

#include <vector>

#include "http/router.hpp"

namespace korvi::service::voice {

/// Voice sessions with a bot, speech synthesis, the voices on offer and each person's settings.
std::vector<Route> routes();

}  // namespace korvi::service::voice
