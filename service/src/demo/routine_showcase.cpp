// The practice bot sets up a routine when asked in a chat: "/demo routine [name]" makes a routine
// that runs every weekday at 09:00 in the person's time zone, held to the same checks as one made
// in the Routines section, and marked as set up by the bot.
#include "core/text.hpp"
#include "demo/bot.hpp"
#include "routines/bot_routines.hpp"

namespace korvi::service::demo {

namespace asio = boost::asio;

namespace {

constexpr std::string_view kPrefix = "/demo routine";
constexpr std::string_view kDefaultName = "Morning briefing";
// Routine names are capped at 80 characters in the Routines section too.
constexpr std::size_t kMaxName = 80;

// The routine the message asks for: its name after the prefix, and the person's time zone.
routines::BotRoutine wanted_routine(const TurnRequest& request) {
  auto name = trim(std::string_view(request.text).substr(kPrefix.size()));
  routines::BotRoutine wanted;
  wanted.agent_id = request.bot.id;
  wanted.person_id = request.person_id;
  wanted.name = name.empty() ? std::string(kDefaultName) : clip(name, kMaxName);
  wanted.instructions =
      "Look over what changed since the last run and write a short briefing "
      "with anything that needs a decision first.";
  wanted.schedule.frequency = routines::Frequency::kWeekdays;
  wanted.schedule.time = 9 * 60;
  // A device without a time zone the service knows gets UTC rather than a refusal.
  wanted.timezone = request.timezone.empty() || routines::check_zone(request.timezone)
                        ? std::string("UTC")
                        : request.timezone;
  return wanted;
}

}  // namespace

bool routine_request(std::string_view text) {
  if (ascii_lower(text.substr(0, kPrefix.size())) != kPrefix) return false;
  return text.size() == kPrefix.size() || text[kPrefix.size()] == ' ';
}

asio::awaitable<TurnEnd> demo_routine(const TurnRequest& request, TurnIo& io, Services& svc,
                                      routines::Scheduler& scheduler) {
  auto wanted = wanted_routine(request);
  const auto zone = wanted.timezone;
  const auto call = io.new_call_id();
  io.send({{"type", "tool_start"},
           {"call_id", call},
           {"tool", "routine_create"},
           {"name", "Set up routine"},
           {"label", "Setting up “" + wanted.name + "”"}});
  auto outcome = routines::create_for_bot(svc, scheduler, std::move(wanted));
  if (const auto* refused = std::get_if<routines::BotRoutineRefusal>(&outcome)) {
    io.send(
        {{"type", "tool_end"}, {"call_id", call}, {"tool", "routine_create"}, {"status", "error"}});
    if (refused->code.empty())
      co_return TurnEnd{"ROUTINE_ERROR", "The bot couldn't set up the routine. Try again."};
    co_await stream_text(io, "I couldn't set that routine up: " + refused->message);
    co_return TurnEnd{};
  }
  const auto& made = std::get<routines::Routine>(outcome);
  io.send({{"type", "tool_end"}, {"call_id", call}, {"tool", "routine_create"}, {"status", "ok"}});
  co_await stream_text(io, "Done: “" + made.name + "” runs every weekday at 9:00 (" + zone +
                               "). You'll find it under Routines, where you can change or "
                               "switch it off.");
  co_return TurnEnd{};
}

}  // namespace korvi::service::demo
