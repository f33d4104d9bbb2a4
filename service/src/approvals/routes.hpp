#pragma once

#include <vector>

#include "http/router.hpp"

namespace korvi::service::chat {
class Hub;
}

namespace korvi::service::approvals {

/// The requests that wait for the signed-in person, across their chats; `hub` says which turns
/// still run to take an answer.
std::vector<Route> routes(chat::Hub& hub);

}  // namespace korvi::service::approvals
