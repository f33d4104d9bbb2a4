#pragma once

#include <vector>

#include "http/router.hpp"

namespace korvi::service::chat {
class Hub;
}

namespace korvi::service::routines {
class Scheduler;
}

namespace korvi::service::approvals {

/// The requests that wait for the signed-in person, across their chats and routines' runs; `hub`
/// and `routines` say which turns still run to take an answer.
std::vector<Route> routes(chat::Hub& hub, routines::Scheduler& routines);

}  // namespace korvi::service::approvals
