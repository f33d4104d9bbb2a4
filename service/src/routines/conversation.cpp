// A routine's conversation on the chat socket. It belongs to the routine's workspace: every
// active member may open it, answer what a run asks and stop the run, and its frames go to all who
// follow the workspace.
#include "routines/conversation.hpp"

#include "audit/log.hpp"
#include "chat/action_context.hpp"
#include "routines/activity.hpp"
#include "routines/routine_turn.hpp"
#include "routines/scheduler.hpp"
#include "routines/store.hpp"

namespace korvi::service::routines {
namespace {

constexpr std::string_view kTrouble = "Something went wrong on our side. Try again.";

// The routine the frame names when the person may reach it; refuses (and answers nothing) when
// not, telling outsiders no more than that it is not theirs.
std::optional<Routine> reachable(chat::ActionCtx& ctx) {
  const auto id = ctx.text("routine_id");
  if (!id || id->empty()) {
    ctx.refuse("INVALID_REQUEST", "routine_id must be a routine's id.");
    return std::nullopt;
  }
  auto found = find_routine(ctx.conn, *id);
  if (!found) {
    ctx.refuse("INTERNAL_ERROR", kTrouble);
    return std::nullopt;
  }
  std::optional<std::string> org_id;
  if (*found) org_id = (*found)->org_id;
  if (!chat::may_act_in(ctx, org_id, "That routine isn't in any of your workspaces.")) {
    return std::nullopt;
  }
  return std::move(**found);
}

// Sends the conversation's history, then the frames of its running turn so far. Both go through
// the same queue as the workspace's live frames, so nothing is missed or doubled.
void open(chat::ActionCtx& ctx, const Routine& r, Scheduler& scheduler) {
  auto& socket = ctx.socket;
  auto& svc = ctx.hub.services();
  // Following a routine's conversation means following its workspace, where its frames go.
  svc.live.subscribe(r.org_id, ctx.user_id, socket.shared_from_this());
  auto session = [&] {
    auto history = activity_of(ctx.conn, r.id);
    if (!history) return ctx.refuse("INTERNAL_ERROR", kTrouble);
    Json frame = {{"type", "session"}, {"routine_id", r.id}, {"messages", std::move(*history)}};
    socket.deliver(std::make_shared<const std::string>(frame.dump()));
  };
  if (auto turn = scheduler.active_turn(r.id)) {
    turn->catch_up(socket, session);
  } else {
    session();
  }
}

bool ran_here(db::Connection& c, const std::string& routine_id, const std::string& turn_id) {
  auto found = has_turn(c, routine_id, turn_id);
  return found && *found;
}

// The running turn the frame names, when it is this routine's.
std::shared_ptr<RoutineTurn> named_turn(chat::ActionCtx& ctx, const Routine& r,
                                        Scheduler& scheduler) {
  const auto turn_id = ctx.text("turn_id");
  if (!turn_id || turn_id->empty()) {
    ctx.refuse("INVALID_REQUEST", "turn_id is required.");
    return nullptr;
  }
  auto turn = scheduler.active_turn(r.id);
  if (!turn || turn->id() != *turn_id) {
    // Answers and stops race the end of a run; only a turn never seen here is refused.
    if (scheduler.routine_of_turn(*turn_id).empty() && !ran_here(ctx.conn, r.id, *turn_id)) {
      ctx.refuse("NOT_FOUND", "That turn isn't part of this conversation.");
    }
    return nullptr;
  }
  return turn;
}

void settle(chat::ActionCtx& ctx, RoutineTurn::Answer outcome) {
  if (outcome == RoutineTurn::Answer::kUnknown) {
    ctx.refuse("NOT_FOUND", "Nothing in that turn is waiting for this answer.");
  }
}

audit::TurnScope scope_of(const Routine& r, const std::string& turn_id) {
  return {r.org_id, r.owner_id, r.agent_id, turn_id};
}

void answer_permission(chat::ActionCtx& ctx, const Routine& r, Scheduler& scheduler) {
  const auto call_id = ctx.text("call_id");
  const auto decision = ctx.text("decision");
  if (!call_id || call_id->empty()) return ctx.refuse("INVALID_REQUEST", "call_id is required.");
  if (!decision || (*decision != "allow_once" && *decision != "always" && *decision != "deny")) {
    return ctx.refuse("INVALID_DECISION", "decision must be allow_once, always or deny.");
  }
  auto turn = named_turn(ctx, r, scheduler);
  if (!turn) return;
  const auto outcome = turn->answer_permission(*call_id, *decision);
  if (outcome == RoutineTurn::Answer::kTaken) {
    audit::answered(ctx.hub.services(), scope_of(r, turn->id()), *call_id, *decision);
  }
  settle(ctx, outcome);
}

void answer_input(chat::ActionCtx& ctx, const Routine& r, Scheduler& scheduler) {
  const auto call_id = ctx.text("call_id");
  if (!call_id || call_id->empty()) return ctx.refuse("INVALID_REQUEST", "call_id is required.");
  std::optional<chat::InputAnswer> answer;
  if (ctx.frame.value("cancel", Json()) != Json(true)) {
    chat::InputAnswer given;
    given.answers = ctx.frame.value("answers", Json::object());
    given.secrets = ctx.frame.value("secrets", Json::object());
    if (!given.answers.is_object() || !given.secrets.is_object()) {
      return ctx.refuse("INVALID_REQUEST",
                        "answers must map fields to text or lists of text, secrets to text.");
    }
    answer = std::move(given);
  }
  auto turn = named_turn(ctx, r, scheduler);
  if (!turn) return;
  const bool cancelled = !answer;
  const auto outcome = turn->answer_input(*call_id, std::move(answer));
  if (outcome == RoutineTurn::Answer::kTaken) {
    audit::answered(ctx.hub.services(), scope_of(r, turn->id()), *call_id,
                    cancelled ? "cancel" : "answer");
  }
  settle(ctx, outcome);
}

void stop(chat::ActionCtx& ctx, const Routine& r, Scheduler& scheduler) {
  if (!ctx.frame.value("discard", Json(false)).is_boolean()) {
    return ctx.refuse("INVALID_REQUEST", "discard must be true or false.");
  }
  if (auto turn = named_turn(ctx, r, scheduler)) turn->stop();
}

}  // namespace

void serve_conversations(chat::Hub& hub, Scheduler& scheduler) {
  hub.handle_conversations("routine_id",
                           [&scheduler](chat::ActionCtx& ctx, std::string_view action) {
                             auto routine = reachable(ctx);
                             if (!routine) return;
                             if (action == "open") return open(ctx, *routine, scheduler);
                             if (action == "permission")
                               return answer_permission(ctx, *routine, scheduler);
                             if (action == "input") return answer_input(ctx, *routine, scheduler);
                             if (action == "stop") return stop(ctx, *routine, scheduler);
                             if (action == "message") return scheduler.converse(ctx, *routine);
                             ctx.refuse("UNKNOWN_ACTION", "That action isn't known.");
                           });
}

}  // namespace korvi::service::routines
