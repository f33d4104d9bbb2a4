// What people write to a routine's bot in the routine's conversation. The bot answers there as it
// would in a chat, outside any run, one turn at a time beside the runs.
// clang-format off
// Boost 1.74's awaitable.hpp uses std::exchange without including <utility>.
#include <utility>
#include <boost/asio/co_spawn.hpp>
// clang-format on
#include <boost/asio/detached.hpp>
#include <exception>
#include <iostream>

#include "agents/store.hpp"
#include "auth/users.hpp"
#include "chat/action_context.hpp"
#include "core/crypto.hpp"
#include "core/text.hpp"
#include "core/time.hpp"
#include "routines/activity.hpp"
#include "routines/routine_turn.hpp"
#include "routines/scheduler.hpp"

namespace korvi::service::routines {

namespace asio = boost::asio;

namespace {

// Longer than any message a person types; longer texts are refused, not cut.
constexpr std::size_t kMaxMessage = 100000;
constexpr std::string_view kTrouble = "Something went wrong on our side. Try again.";

chat::BotProfile profile_of(const agents::Agent& a) {
  return {a.id, a.name, a.title, a.instruction};
}

}  // namespace

void Scheduler::converse(chat::ActionCtx& ctx, const Routine& r) {
  const auto it = ctx.frame.find("message");
  if (it == ctx.frame.end() || !it->is_string()) {
    return ctx.refuse("INVALID_REQUEST", "message must be text.");
  }
  chat::TurnRequest request;
  request.text = trim(it->get<std::string>());
  if (request.text.empty()) return ctx.refuse("INVALID_REQUEST", "Write a message first.");
  if (utf16_length(request.text) > kMaxMessage) {
    return ctx.refuse("MESSAGE_TOO_LONG", "That message is too long. Send it in smaller parts.");
  }
  request.timezone = r.timezone;
  auto bot = agents::find_agent(ctx.conn, r.agent_id);
  if (!bot) return ctx.refuse("INTERNAL_ERROR", kTrouble);
  if (!*bot || (*bot)->org_id != r.org_id) {
    return ctx.refuse("AGENT_NOT_FOUND", "The bot that runs this routine isn't available anymore.");
  }
  auto crew = agents::agents_of(ctx.conn, r.org_id);
  auto person = auth::find_by_id(ctx.conn, ctx.user_id);
  if (!crew || !person || !*person) return ctx.refuse("INTERNAL_ERROR", kTrouble);
  request.bot = profile_of(**bot);
  for (const auto& a : *crew) request.crew.push_back(profile_of(a));
  request.person_name = trim((*person)->first_name + " " + (*person)->last_name);

  const auto turn_id = new_id();
  auto turn = std::make_shared<RoutineTurn>(
      executor_, svc_, TurnSetting{r.org_id, r.id, turn_id, r.agent_id, {}, {}});
  {
    // One turn at a time in a routine's conversation, whether a run or a reply.
    std::lock_guard lock(mutex_);
    if (active_.contains(r.id)) {
      return ctx.refuse("BUSY", "Your bot is still on earlier messages. Wait a moment.");
    }
    active_[r.id] = turn;
  }
  const auto now = clock_.now();
  const Json from = {{"id", ctx.user_id}, {"name", request.person_name}};
  ActivityMessage m{new_id(), r.id, turn_id, "USER", request.text, {{"from_user", from}}, now};
  auto stored = svc_.db.write([&](db::Connection& c) { return add_activity(c, m); });
  if (!stored || !*stored) {
    std::lock_guard lock(mutex_);
    active_.erase(r.id);
    return ctx.refuse("INTERNAL_ERROR", kTrouble);
  }
  ctx.socket.reply({{"type", "queued"}, {"turn_id", turn_id}, {"routine_id", r.id}});
  // Everyone following the workspace sees the message and follows the reply.
  svc_.live.publish(r.org_id, {{"type", "user_message"},
                               {"turn_id", turn_id},
                               {"routine_id", r.id},
                               {"text", request.text},
                               {"sent_at", iso_time(now)},
                               {"from_user", from}});
  asio::co_spawn(turn->strand(), reply(turn, r, std::move(request)), asio::detached);
}

asio::awaitable<void> Scheduler::reply(std::shared_ptr<RoutineTurn> turn, Routine routine,
                                       chat::TurnRequest request) {
  chat::TurnEnd end;
  try {
    if (!turn->stopped()) end = co_await engine_.reply(request, *turn);
  } catch (const std::exception& e) {
    std::cerr << "routines: a reply in " << routine.id << " failed: " << e.what() << "\n";
    end = {"INTERNAL_ERROR", "Something went wrong on our side."};
  }
  end_turn(turn, routine, end);
}

// Sends a turn's last frame, keeps its reply in the routine's conversation and lets the routine
// take its next turn.
void Scheduler::end_turn(const std::shared_ptr<RoutineTurn>& turn, const Routine& routine,
                         const chat::TurnEnd& end) {
  Json last;
  if (end.error_code && !turn->stopped()) {
    last = {{"type", "error"}, {"code", *end.error_code}, {"message", end.error_message}};
  } else {
    last = {{"type", "done"}};
    if (turn->stopped()) last["stopped"] = true;
  }
  turn->finish(std::move(last), [&](const Json& reply) {
    ActivityMessage m{new_id(), routine.id,  turn->id(), "AGENT", reply.value("content", ""),
                      reply,    clock_.now()};
    m.extra.erase("content");
    m.extra["agent_id"] = routine.agent_id;
    auto stored = svc_.db.write([&](db::Connection& c) { return add_activity(c, m); });
    if (!stored || !*stored) {
      std::cerr << "routines: the reply of turn " << turn->id() << " was not kept\n";
    }
  });
  std::lock_guard lock(mutex_);
  const auto it = active_.find(routine.id);
  if (it != active_.end() && it->second == turn) active_.erase(it);
}

}  // namespace korvi::service::routines
