#pragma once

#include "chat/turn_events.hpp"
#include "core/services.hpp"

namespace korvi::service {

/// Raises the person's notifications from what bots' turns announce: requests for a yes or for
/// answers, failures, and replies nobody was there to see.
void notify_on_turns(Services& svc, chat::TurnEvents& events);

}  // namespace korvi::service
