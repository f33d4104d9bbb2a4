// The actions that act on a running turn: `permission`, `input` and `stop`.
#include "chat/action_context.hpp"
#include "chat/turn.hpp"
#include "conversations/store.hpp"

namespace korvi::service::chat {
namespace {

constexpr std::string_view kNotHere = "That turn isn't part of this conversation.";

// The running turn a frame names, checked against the person and the addressed bot. Nothing
// (after refusing when it is someone else's or unknown) when there is none to act on; a finished
// turn of the person's own is left alone without a word, as answers and stops race its end.
std::shared_ptr<Turn> named_turn(const ActionCtx& ctx) {
  const auto turn_id = ctx.text("turn_id");
  if (!turn_id || turn_id->empty()) {
    ctx.refuse("INVALID_REQUEST", "turn_id is required.");
    return nullptr;
  }
  auto addressed = address_of(ctx, true);
  if (!addressed) return nullptr;
  auto matches = [&](const std::string& user_id, const std::string& agent_id) {
    return user_id == ctx.user_id &&
           (addressed->agent_id.empty() || addressed->agent_id == agent_id);
  };
  if (auto turn = ctx.hub.find_turn(*turn_id)) {
    if (matches(turn->room()->user_id, turn->room()->agent_id)) return turn;
    ctx.refuse("NOT_FOUND", kNotHere);
    return nullptr;
  }
  auto owner = conversations::owner_of_turn(ctx.conn, *turn_id);
  if (!owner || !*owner || !matches((*owner)->user_id, (*owner)->agent_id)) {
    ctx.refuse("NOT_FOUND", kNotHere);
  }
  return nullptr;
}

// Whether every value of `object` is text, or (with `lists`) a list of texts.
bool texts_only(const Json& object, bool lists) {
  if (!object.is_object()) return false;
  for (const auto& [key, value] : object.items()) {
    if (value.is_string()) continue;
    if (!lists || !value.is_array()) return false;
    for (const auto& item : value) {
      if (!item.is_string()) return false;
    }
  }
  return true;
}

void settle(const ActionCtx& ctx, Turn::Answer outcome) {
  if (outcome == Turn::Answer::kUnknown) {
    ctx.refuse("NOT_FOUND", "Nothing in that turn is waiting for this answer.");
  }
}

}  // namespace

void answer_permission(ActionCtx& ctx) {
  const auto call_id = ctx.text("call_id");
  const auto decision = ctx.text("decision");
  if (!call_id || call_id->empty()) return ctx.refuse("INVALID_REQUEST", "call_id is required.");
  if (!decision || (*decision != "allow_once" && *decision != "always" && *decision != "deny")) {
    return ctx.refuse("INVALID_DECISION", "decision must be allow_once, always or deny.");
  }
  auto turn = named_turn(ctx);
  if (!turn) return;
  settle(ctx, turn->answer_permission(*call_id, *decision));
}

void answer_input(ActionCtx& ctx) {
  const auto call_id = ctx.text("call_id");
  if (!call_id || call_id->empty()) return ctx.refuse("INVALID_REQUEST", "call_id is required.");
  std::optional<InputAnswer> answer;
  if (ctx.frame.value("cancel", Json()) != Json(true)) {
    InputAnswer given;
    given.answers = ctx.frame.value("answers", Json::object());
    given.secrets = ctx.frame.value("secrets", Json::object());
    if (!texts_only(given.answers, true) || !texts_only(given.secrets, false)) {
      return ctx.refuse("INVALID_REQUEST",
                        "answers must map fields to text or lists of text, secrets to text.");
    }
    answer = std::move(given);
  }
  auto turn = named_turn(ctx);
  if (!turn) return;
  settle(ctx, turn->answer_input(*call_id, std::move(answer)));
}

void stop_turn(ActionCtx& ctx) {
  const auto& discard = ctx.frame.value("discard", Json(false));
  if (!discard.is_boolean()) return ctx.refuse("INVALID_REQUEST", "discard must be true or false.");
  auto turn = named_turn(ctx);
  if (!turn) return;
  turn->stop(discard.get<bool>());
}

}  // namespace korvi::service::chat
