// The actions that show a conversation and add to it: `open` and `message`.
#include "agents/store.hpp"
#include "auth/users.hpp"
#include "chat/action_context.hpp"
#include "chat/turn.hpp"
#include "conversations/store.hpp"
#include "core/crypto.hpp"
#include "core/text.hpp"
#include "core/time.hpp"
#include "uploads/files.hpp"
#include "usage/meter.hpp"

namespace korvi::service::chat {
namespace {

// Longer than any message a person types; longer texts are refused, not cut.
constexpr std::size_t kMaxMessage = 100000;

// Shown to the person whenever a store read or write fails; the failure's own details stay out of
// the reply.
constexpr std::string_view kTrouble = "Something went wrong on our side. Try again.";

// Copies the four fields an engine needs from a stored agent, in BotProfile's order: id, name,
// title, instruction.
BotProfile profile_of(const agents::Agent& a) {
  return {a.id, a.name, a.title, a.instruction};
}

// Reads the optional fields of a `message` action; false (after refusing) when one is malformed.
bool read_options(const ActionCtx& ctx, TurnRequest& req, std::vector<std::string>& file_ids) {
  const auto& f = ctx.frame;
  // A null timezone counts as absent and leaves req.timezone empty; a name over 100 bytes is
  // refused, not cut.
  if (f.contains("timezone") && !f["timezone"].is_null()) {
    if (!f["timezone"].is_string() || f["timezone"].get<std::string>().size() > 100) {
      ctx.refuse("INVALID_REQUEST", "timezone must be a time-zone name.");
      return false;
    }
    req.timezone = f["timezone"].get<std::string>();
  }
  if (f.contains("voice")) {
    if (!f["voice"].is_boolean()) {
      ctx.refuse("INVALID_REQUEST", "voice must be true or false.");
      return false;
    }
    req.voice = f["voice"].get<bool>();
  }
  // One non-string entry refuses the whole frame. Ids are kept as given, duplicates included, and
  // only checked against stored files later, in send_message.
  if (f.contains("file_ids")) {
    if (!f["file_ids"].is_array()) {
      ctx.refuse("INVALID_REQUEST", "file_ids must be a list of file ids.");
      return false;
    }
    for (const auto& id : f["file_ids"]) {
      if (!id.is_string()) {
        ctx.refuse("INVALID_REQUEST", "file_ids must be a list of file ids.");
        return false;
      }
      file_ids.push_back(id.get<std::string>());
    }
  }
  return true;
}

}  // namespace

// Answers `open` with a `session` frame of the stored history, then replays the running turn's
// frames so far, then joins the room so later frames arrive live.
void open_conversation(ActionCtx& ctx) {
  auto addressed = address_of(ctx);
  if (!addressed) return;
  auto room = ctx.hub.room(ctx.user_id, addressed->agent_id, addressed->org_id);
  // History, the running turn's frames so far and joining the room happen under the room's lock,
  // so every frame of the turn reaches this connection exactly once.
  std::lock_guard lock(room->mutex);
  auto conversation = conversations::find_conversation(ctx.conn, ctx.user_id, addressed->agent_id);
  if (!conversation) return ctx.refuse("INTERNAL_ERROR", kTrouble);
  Json messages = Json::array();
  // The outer result fails on a read error; an empty inner value means no conversation exists yet,
  // so the person gets an empty message list rather than a refusal.
  if (*conversation) {
    auto stored = conversations::history(ctx.conn, **conversation);
    if (!stored) return ctx.refuse("INTERNAL_ERROR", kTrouble);
    messages = std::move(*stored);
  }
  ctx.socket.reply(
      {{"type", "session"}, {"agent_id", addressed->agent_id}, {"messages", std::move(messages)}});
  if (room->running) {
    for (const auto& frame : room->running->replay_locked()) ctx.socket.reply_text(frame);
  }
  live::add_peer(room->peers, ctx.socket.shared_from_this());
}

// Validation, attachments and profile lookups all happen before the room's lock is taken, so the
// lock covers only admission, charging and queuing.
void send_message(ActionCtx& ctx) {
  auto addressed = address_of(ctx);
  if (!addressed) return;
  const auto it = ctx.frame.find("message");
  if (it == ctx.frame.end() || !it->is_string()) {
    return ctx.refuse("INVALID_REQUEST", "message must be text.");
  }
  TurnRequest req;
  std::vector<std::string> file_ids;
  if (!read_options(ctx, req, file_ids)) return;
  // Trimming comes before the length check, so surrounding whitespace doesn't count; the limit is
  // in UTF-16 units, so a character outside the basic plane counts as two.
  req.text = trim(it->get<std::string>());
  if (utf16_length(req.text) > kMaxMessage) {
    return ctx.refuse("MESSAGE_TOO_LONG", "That message is too long. Send it in smaller parts.");
  }
  Json extra = Json::object();
  if (!file_ids.empty()) {
    std::optional<uploads::AttachRefusal> refused;
    auto files =
        uploads::attachments_for(ctx.conn, ctx.user_id, addressed->agent_id, file_ids, refused);
    if (!files) return ctx.refuse("INTERNAL_ERROR", kTrouble);
    if (refused) return ctx.refuse(refused->code, refused->message);
    extra["attachments"] = std::move(*files);
  }
  // A blank text is accepted when files are attached; since this check follows attachment lookup,
  // a bad file id is reported before an empty message.
  if (req.text.empty() && file_ids.empty()) {
    return ctx.refuse("INVALID_REQUEST", "Write a message first.");
  }

  auto bot = agents::find_agent(ctx.conn, addressed->agent_id);
  auto crew = agents::agents_of(ctx.conn, addressed->org_id);
  auto person = auth::find_by_id(ctx.conn, ctx.user_id);
  // A failed read and a missing bot or person all get the same trouble text.
  if (!bot || !*bot || !crew || !person || !*person) return ctx.refuse("INTERNAL_ERROR", kTrouble);
  req.bot = profile_of(**bot);
  for (const auto& a : *crew) req.crew.push_back(profile_of(a));
  req.person_id = ctx.user_id;
  // With both names empty the trim leaves an empty name; no email fallback is used here.
  req.person_name = trim((*person)->first_name + " " + (*person)->last_name);

  auto room = ctx.hub.room(ctx.user_id, addressed->agent_id, addressed->org_id);
  std::lock_guard lock(room->mutex);
  // The BUSY check and add_turn_locked below run under one lock, so two messages sent at once
  // can't both slip past a nearly full queue.
  if (!ctx.hub.accepts_locked(*room)) {
    return ctx.refuse("BUSY", "Your bot is still on earlier messages. Wait a moment.");
  }
  const auto turn_id = new_id();
  const auto now = now_ms();
  // The week's usage is checked and the turn charged in the same transaction that keeps the
  // message, so turns asked for at once each see the others' charges.
  auto stored = ctx.hub.services().db.write([&](db::Connection& c) -> Result<usage::Verdict> {
    auto verdict = usage::admit_turn(c, ctx.hub.services().config, addressed->org_id, ctx.user_id,
                                     turn_id, now);
    // On a refusal the verdict is returned before the conversation is made or the message added.
    if (!verdict || usage::refusal_of(*verdict)) return verdict;
    auto conversation = conversations::ensure_conversation(c, ctx.user_id, addressed->agent_id);
    if (!conversation) return conversation.error();
    auto added = conversations::add_message(
        c, {new_id(), *conversation, turn_id, "USER", req.text, extra, now});
    if (!added) return added.error();
    return verdict;
  });
  // An empty inner value counts as a failed write too.
  if (!stored || !*stored) return ctx.refuse("INTERNAL_ERROR", kTrouble);
  if (auto limit = usage::refusal_of(**stored)) return ctx.refuse(limit->code, limit->message);

  // `queued` goes only to the sender, ahead of the mirror and of any frame of the turn.
  ctx.socket.reply({{"type", "queued"}, {"turn_id", turn_id}, {"agent_id", addressed->agent_id}});
  // The person's other devices showing this chat learn of the message and follow its reply.
  Json mirror = {{"type", "user_message"},
                 {"turn_id", turn_id},
                 {"agent_id", addressed->agent_id},
                 {"text", req.text},
                 {"sent_at", iso_time(now)},
                 {"from_user", {{"id", ctx.user_id}, {"name", req.person_name}}}};
  if (extra.contains("attachments")) mirror["attachments"] = extra["attachments"];
  const auto mirror_text = std::make_shared<const std::string>(mirror.dump());
  const std::shared_ptr<live::Peer> self = ctx.socket.shared_from_this();
  for (const auto& weak : room->peers) {
    auto peer = weak.lock();
    // The sender is skipped as it already has its text and `queued`; one dumped string is shared
    // by every peer.
    if (peer && peer != self) peer->deliver(mirror_text);
  }
  // Joining here lets the sender follow the reply even when it never sent `open`.
  live::add_peer(room->peers, self);
  // The turn starts now when the room is idle, else it waits behind the running one.
  ctx.hub.add_turn_locked(*room, std::make_shared<Turn>(ctx.hub, room, turn_id, std::move(req)));
}

}  // namespace korvi::service::chat
