// A group's conversation on the chat socket: one room shared by the group's people. The service
// picks the answering bot of each message (a mention, else the lead or the most relevant bot) and
// names it in a `group_turn` frame before the reply.
#include "chat/group_actions.hpp"

#include "agents/store.hpp"
#include "auth/users.hpp"
#include "chat/turn.hpp"
#include "core/crypto.hpp"
#include "core/text.hpp"
#include "core/time.hpp"
#include "groups/answerer.hpp"
#include "groups/store.hpp"
#include "groups/view.hpp"
#include "usage/meter.hpp"

namespace korvi::service::chat {
namespace {

// Longer than any message a person types; longer texts are refused, not cut.
constexpr std::size_t kMaxMessage = 100000;

constexpr std::string_view kTrouble = "Something went wrong on our side. Try again.";

// The group the frame names when the person is one of its people and an active member of its
// workspace; refuses (and answers nothing) otherwise, telling outsiders nothing more.
std::optional<groups::Group> member_group(const ActionCtx& ctx) {
  const auto id = ctx.text("group_id");
  if (!id || id->empty()) {
    ctx.refuse("INVALID_REQUEST", "group_id must be a group chat's id.");
    return std::nullopt;
  }
  auto found = groups::find_group(ctx.conn, *id);
  if (!found) {
    ctx.refuse("INTERNAL_ERROR", kTrouble);
    return std::nullopt;
  }
  std::optional<std::string> org_id;
  if (*found && (*found)->has_person(ctx.user_id)) org_id = (*found)->org_id;
  if (!may_act_in(ctx, org_id, "That group chat isn't in any of your workspaces.")) {
    return std::nullopt;
  }
  return std::move(**found);
}

BotProfile profile_of(const groups::Candidate& c) {
  return {c.id, c.name, c.title, c.instruction};
}

void open(ActionCtx& ctx, const groups::Group& g) {
  auto room = ctx.hub.group_room(g.id, g.org_id);
  // As in a one-to-one chat, history, the running turn so far and joining happen under the lock.
  std::lock_guard lock(room->mutex);
  auto messages = groups::history(ctx.conn, g.id);
  if (!messages) return ctx.refuse("INTERNAL_ERROR", kTrouble);
  ctx.socket.reply({{"type", "session"}, {"group_id", g.id}, {"messages", std::move(*messages)}});
  if (room->running) {
    for (const auto& frame : room->running->replay_locked()) ctx.socket.reply_text(frame);
  }
  live::add_peer(room->peers, ctx.socket.shared_from_this());
}

void send(ActionCtx& ctx, const groups::Group& g) {
  const auto it = ctx.frame.find("message");
  if (it == ctx.frame.end() || !it->is_string()) {
    return ctx.refuse("INVALID_REQUEST", "message must be text.");
  }
  if (ctx.frame.contains("file_ids")) {
    return ctx.refuse("INVALID_REQUEST", "Group chats don't take files.");
  }
  TurnRequest req;
  req.text = trim(it->get<std::string>());
  if (req.text.empty()) return ctx.refuse("INVALID_REQUEST", "Write a message first.");
  if (utf16_length(req.text) > kMaxMessage) {
    return ctx.refuse("MESSAGE_TOO_LONG", "That message is too long. Send it in smaller parts.");
  }
  if (const auto zone = ctx.text("timezone"); zone && zone->size() <= 100) req.timezone = *zone;

  auto bots = groups::candidates_of(ctx.conn, g);
  auto crew = agents::agents_of(ctx.conn, g.org_id);
  auto person = auth::find_by_id(ctx.conn, ctx.user_id);
  if (!bots || !crew || !person || !*person) return ctx.refuse("INTERNAL_ERROR", kTrouble);
  if (bots->empty()) return ctx.refuse("NOT_FOUND", "This group has no bots left.");
  const auto answering = groups::answering_bot(req.text, *bots, g.reply_mode, g.lead_bot_id);
  for (const auto& b : *bots) {
    req.group_bots.push_back(profile_of(b));
    if (b.id == answering) req.bot = profile_of(b);
  }
  for (const auto& a : *crew) req.crew.push_back({a.id, a.name, a.title, a.instruction});
  req.person_id = ctx.user_id;
  req.person_name = trim((*person)->first_name + " " + (*person)->last_name);
  if (req.person_name.empty())
    req.person_name = (*person)->email.substr(0, (*person)->email.find('@'));
  const Json from_user = {{"id", ctx.user_id}, {"name", req.person_name}};

  auto room = ctx.hub.group_room(g.id, g.org_id);
  std::lock_guard lock(room->mutex);
  if (!ctx.hub.accepts_locked(*room)) {
    return ctx.refuse("BUSY", "The group's bots are still on earlier messages. Wait a moment.");
  }
  const auto turn_id = new_id();
  const auto now = now_ms();
  // The sender's week is checked and charged with the message, as in a one-to-one chat, so a
  // group cannot be used to go past a workspace's or a member's limit.
  auto stored = ctx.hub.services().db.write([&](db::Connection& c) -> Result<usage::Verdict> {
    auto verdict =
        usage::admit_turn(c, ctx.hub.services().config, g.org_id, ctx.user_id, turn_id, now);
    if (!verdict || usage::refusal_of(*verdict)) return verdict;
    auto added = groups::add_message(
        c, {new_id(), g.id, turn_id, "USER", req.text, {{"from_user", from_user}}, now});
    if (!added) return added.error();
    return verdict;
  });
  if (!stored || !*stored) return ctx.refuse("INTERNAL_ERROR", kTrouble);
  if (auto limit = usage::refusal_of(**stored)) return ctx.refuse(limit->code, limit->message);

  ctx.socket.reply({{"type", "queued"}, {"turn_id", turn_id}, {"group_id", g.id}});
  // Everyone else showing the group sees the message and follows its reply.
  const Json mirror = {{"type", "user_message"},   {"turn_id", turn_id},
                       {"group_id", g.id},         {"text", req.text},
                       {"sent_at", iso_time(now)}, {"from_user", from_user}};
  const auto mirror_text = std::make_shared<const std::string>(mirror.dump());
  const std::shared_ptr<live::Peer> self = ctx.socket.shared_from_this();
  for (const auto& weak : room->peers) {
    auto peer = weak.lock();
    if (peer && peer != self) peer->deliver(mirror_text);
  }
  live::add_peer(room->peers, self);
  ctx.hub.add_turn_locked(*room, std::make_shared<Turn>(ctx.hub, room, turn_id, std::move(req)));
}

// The running turn the frame names, when it belongs to this group. A finished turn of the group
// is left alone without a word, as answers and stops race its end.
std::shared_ptr<Turn> named_turn(const ActionCtx& ctx, const groups::Group& g) {
  const auto turn_id = ctx.text("turn_id");
  if (!turn_id || turn_id->empty()) {
    ctx.refuse("INVALID_REQUEST", "turn_id is required.");
    return nullptr;
  }
  if (auto turn = ctx.hub.find_turn(*turn_id)) {
    if (turn->room()->group_id == g.id) return turn;
  } else if (auto owner = groups::group_of_turn(ctx.conn, *turn_id); owner && *owner == g.id) {
    return nullptr;
  }
  ctx.refuse("NOT_FOUND", "That turn isn't part of this conversation.");
  return nullptr;
}

void settle(const ActionCtx& ctx, Turn::Answer outcome) {
  if (outcome == Turn::Answer::kUnknown) {
    ctx.refuse("NOT_FOUND", "Nothing in that turn is waiting for this answer.");
  }
}

void permission(ActionCtx& ctx, const groups::Group& g) {
  const auto call_id = ctx.text("call_id");
  const auto decision = ctx.text("decision");
  if (!call_id || call_id->empty()) return ctx.refuse("INVALID_REQUEST", "call_id is required.");
  if (!decision || (*decision != "allow_once" && *decision != "always" && *decision != "deny")) {
    return ctx.refuse("INVALID_DECISION", "decision must be allow_once, always or deny.");
  }
  if (auto turn = named_turn(ctx, g)) settle(ctx, turn->answer_permission(*call_id, *decision));
}

void input(ActionCtx& ctx, const groups::Group& g) {
  const auto call_id = ctx.text("call_id");
  if (!call_id || call_id->empty()) return ctx.refuse("INVALID_REQUEST", "call_id is required.");
  std::optional<InputAnswer> answer;
  if (ctx.frame.value("cancel", Json()) != Json(true)) {
    InputAnswer given;
    given.answers = ctx.frame.value("answers", Json::object());
    given.secrets = ctx.frame.value("secrets", Json::object());
    if (!given.answers.is_object() || !given.secrets.is_object()) {
      return ctx.refuse("INVALID_REQUEST",
                        "answers must map fields to text or lists of text, secrets to text.");
    }
    answer = std::move(given);
  }
  if (auto turn = named_turn(ctx, g)) settle(ctx, turn->answer_input(*call_id, std::move(answer)));
}

void stop(ActionCtx& ctx, const groups::Group& g) {
  const auto& discard = ctx.frame.value("discard", Json(false));
  if (!discard.is_boolean()) return ctx.refuse("INVALID_REQUEST", "discard must be true or false.");
  if (auto turn = named_turn(ctx, g)) turn->stop(discard.get<bool>());
}

}  // namespace

void group_action(ActionCtx& ctx, std::string_view action) {
  auto g = member_group(ctx);
  if (!g) return;
  if (action == "open") return open(ctx, *g);
  if (action == "message") return send(ctx, *g);
  if (action == "permission") return permission(ctx, *g);
  if (action == "input") return input(ctx, *g);
  if (action == "stop") return stop(ctx, *g);
  ctx.refuse("UNKNOWN_ACTION", "That action isn't known.");
}

}  // namespace korvi::service::chat
