#pragma once

#include <vector>

#include "http/router.hpp"

namespace korvi::service::approvals {

/// The requests that wait for the signed-in person, across their chats.
std::vector<Route> routes();

}  // namespace korvi::service::approvals
