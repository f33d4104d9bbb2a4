#pragma once

#include <string>
#include <variant>

#include "core/services.hpp"
#include "routines/schedule.hpp"
#include "routines/store.hpp"

namespace korvi::service::routines {

class Scheduler;

/// A routine a bot proposes while it chats with a person.
struct BotRoutine {
  std::string agent_id;   ///< The bot that set it up and runs it.
  std::string person_id;  ///< Who the bot was talking to: its notices go to them.
  std::string name;
  std::string instructions;
  Schedule schedule;
  std::string timezone;  ///< IANA name; "UTC" when the person's device gave none.
};

/// Why a bot's routine was not set up: a refusal of its schedule, or the service failing.
struct BotRoutineRefusal {
  std::string code;  ///< Empty when the service failed rather than refused.
  std::string message;
};

/// Sets up a routine for the bot's own workspace, held to the same checks as one a person makes
/// (the plan's shortest interval, a known time zone), marked as set up by a bot, planned and
/// announced live.
std::variant<Routine, BotRoutineRefusal> create_for_bot(Services& svc, Scheduler& scheduler,
                                                        BotRoutine wanted);

}  // namespace korvi::service::routines
