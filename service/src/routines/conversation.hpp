#pragma once

#include "chat/hub.hpp"

namespace korvi::service::routines {

class Scheduler;

/// Lets the chat socket open routine conversations (`routine_id`) and act in them: answering a
/// run's requests, stopping it, and writing to the routine's bot.
void serve_conversations(chat::Hub& hub, Scheduler& scheduler);

}  // namespace korvi::service::routines
