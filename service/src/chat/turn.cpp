/*
 * Runs one bot reply as a coroutine on a strand of its own: `start` spawns `run`, which names the
 * bot in a group chat, awaits the engine's reply through this object's `TurnIo` methods and then
 * calls `finish`. Every frame goes through `send`, which under the room's mutex stamps it, adds it
 * to the reply being built (text, steps, cards, attachments) and logs it for replay, then delivers
 * it after the lock is released. Permission and input requests register their call in the ask book
 * before the frame goes out, then wait on a strand timer that an answer, a stop or the time limit
 * ends. `finish` stores the reply, sends the last frame, puts any hand-off first in the room's
 * queue and starts the room's next turn.
 */
#include "chat/turn.hpp"

#include <algorithm>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <exception>
#include <iostream>

#include "audit/log.hpp"
#include "chat/hub.hpp"
#include "chat/pacing.hpp"
#include "conversations/store.hpp"
#include "core/crypto.hpp"
#include "core/time.hpp"
#include "groups/store.hpp"
#include "uploads/files.hpp"

namespace korvi::service::chat {

namespace asio = boost::asio;

namespace {

// Bots of a group may hand the conversation on this many times in a row; a longer chain is two
// bots passing it back and forth.
constexpr int kMostHandOffs = 3;

// How long a bot waits for the person before it gives up on a request.
constexpr std::chrono::minutes kPermissionWait{60};
// Questions expire far sooner than permission requests; `ask_input` also tells the client this
// deadline as `expires_at`.
constexpr std::chrono::minutes kInputWait{10};

// Wall-clock microseconds for a frame's `at` stamp; unlike `seq` it can jump if the system clock
// is changed.
std::int64_t epoch_us() {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// The person who asked and the bot that answers: in a group chat, the message's writer and the
// bot chosen for it.
TurnPlace place_of(const Room& room, const TurnRequest& request, const std::string& turn_id) {
  // Fields follow `TurnPlace` in order; `group_id` is empty outside a group, since it comes
  // straight from the room.
  return {request.person_id, room.org_id, request.bot.id, request.bot.name, turn_id, room.group_id};
}

// The audit scope: the workspace, the asking person, the answering bot and this turn.
audit::TurnScope audit_scope(const Room& room, const TurnRequest& request,
                             const std::string& turn_id) {
  return {room.org_id, request.person_id, request.bot.id, turn_id};
}

// The bot as it appears in `group_turn` frames and in a stored group reply's `asked_by`.
Json bot_json(const BotProfile& bot) {
  return {{"id", bot.id}, {"name", bot.name}, {"title", bot.title}};
}

}  // namespace

// The pace timer is bound to the turn's strand, so pauses and the cancel that `stop` posts both
// run there.
Turn::Turn(Hub& hub, std::shared_ptr<Room> room, std::string id, TurnRequest request)
    : hub_(hub),
      room_(std::move(room)),
      id_(std::move(id)),
      request_(std::move(request)),
      strand_(asio::make_strand(hub.executor())),
      pace_timer_(strand_) {}

void Turn::start() {
  asio::co_spawn(
      strand_, [self = shared_from_this()] { return self->run(); }, asio::detached);
}

// A turn stopped before it began skips the engine and finishes with a default `TurnEnd`, so its
// last frame is `done` with `stopped`. Any `std::exception` from the engine becomes an
// `INTERNAL_ERROR` end, and whatever text was recorded before it is still stored by `finish`.
asio::awaitable<void> Turn::run() {
  TurnEnd end;
  if (!stopped()) {
    try {
      if (!room_->group_id.empty()) announce_bot();
      end = co_await hub_.engine().reply(request_, *this);
    } catch (const std::exception& e) {
      std::cerr << "chat: turn " << id_ << " failed: " << e.what() << "\n";
      end = {"INTERNAL_ERROR", "Something went wrong on our side. Try again."};
    }
  }
  finish(end);
}

// Called only with the room's lock held (from `send` and `finish`), so `seq_` counts this turn's
// frames without gaps: the first stamped frame gets 0 and the final `done` or `error` frame the
// highest number.
Json Turn::decorate(Json frame) {
  frame["turn_id"] = id_;
  address(frame);
  if (hub_.services().config.stamp_frames) {
    frame["seq"] = seq_++;
    frame["at"] = epoch_us();
  }
  return frame;
}

void Turn::address(Json& frame) const {
  if (room_->group_id.empty()) {
    frame["agent_id"] = room_->agent_id;
  } else {
    frame["group_id"] = room_->group_id;
  }
}

// `handed_by` appears only when another bot of the group passed the conversation on.
void Turn::announce_bot() {
  Json frame = {{"type", "group_turn"}, {"bot", bot_json(request_.bot)}};
  if (request_.handed_by) frame["handed_by"] = bot_json(*request_.handed_by);
  send(std::move(frame));
}

// Builds the reply that `store_reply_locked` keeps. A `step` frame closes the text so far: the
// step's own text joins `steps_` and `text_` starts over, so the stored text is what came after
// the last step. Each card keeps its frame's `call_id` so it can be tied to its call; other frame
// types add nothing.
void Turn::record_locked(const Json& frame) {
  const auto type = frame.value("type", "");
  if (type == "delta") {
    text_ += frame.value("text", "");
  } else if (type == "step") {
    steps_.push_back(frame.value("text", ""));
    text_.clear();
  } else if (type == "card") {
    Json card = frame.value("card", Json::object());
    card["call_id"] = frame.value("call_id", "");
    cards_.push_back(std::move(card));
  } else if (type == "attachment") {
    attachments_.push_back(frame.value("file", Json::object()));
  }
}

// The audit sees the frame before decoration. The peer list is copied under the lock and delivery
// happens after release, so a slow or dead peer never holds the room's mutex.
void Turn::send(Json frame) {
  audit::tool_frame(hub_.services(), audit_scope(*room_, request_, id_), frame);
  live::PeerList peers;
  std::shared_ptr<const std::string> text;
  {
    std::lock_guard lock(room_->mutex);
    frame = decorate(std::move(frame));
    record_locked(frame);
    text = std::make_shared<const std::string>(frame.dump());
    log_locked(frame, text);
    peers = room_->peers;
  }
  live::deliver_all(peers, text);
}

// Example: deltas "Hel", "lo", " there" and then a `step` leave the log with one delta frame
// "Hello there" followed by the step frame. The run is voiced when any delta in it was.
void Turn::log_locked(const Json& frame, std::shared_ptr<const std::string> text) {
  // Deltas are kept as one run of text: a long reply replays as a few frames, not thousands.
  if (frame.value("type", "") == "delta") {
    delta_run_ += frame.value("text", "");
    delta_voice_ = delta_voice_ || frame.value("voice", false);
    return;
  }
  if (auto run = delta_run_frame_locked()) log_.push_back(std::move(run));
  delta_run_.clear();
  delta_voice_ = false;
  log_.push_back(std::move(text));
}

// The joined frame carries only type, text, turn id, addressing and voice, never `seq` or `at`;
// nullptr when no delta came since the last other frame.
std::shared_ptr<const std::string> Turn::delta_run_frame_locked() const {
  if (delta_run_.empty()) return nullptr;
  Json frame = {{"type", "delta"}, {"text", delta_run_}, {"turn_id", id_}};
  address(frame);
  if (delta_voice_) frame["voice"] = true;
  return std::make_shared<const std::string>(frame.dump());
}

// Returns a copy so the caller can send it after releasing the lock; the pending delta run goes
// last because it came after every logged frame. After `finish` the log is empty.
std::vector<std::shared_ptr<const std::string>> Turn::replay_locked() const {
  auto frames = log_;
  if (auto run = delta_run_frame_locked()) frames.push_back(std::move(run));
  return frames;
}

// `stop` cancels `pace_timer_` on the strand, which is how a pause ends early.
asio::awaitable<bool> Turn::pause(std::chrono::milliseconds pause) {
  return chat::paced_wait(strand_, pace_timer_, pause, stopped_);
}

// Read from the config on each call.
std::chrono::milliseconds Turn::pace() const {
  return std::chrono::milliseconds(hub_.services().config.bot_pace_ms);
}

std::optional<Json> Turn::attach_file(std::string_view name, std::string_view mime,
                                      std::string_view bytes) {
  // Files a bot makes belong to one person's chat with it; a group's replies carry none.
  if (!room_->group_id.empty()) return std::nullopt;
  auto file =
      uploads::store_bot_file(hub_.services(), room_->user_id, room_->agent_id, name, mime, bytes);
  // A file that fails to store is logged and the reply goes on without it rather than failing the
  // turn.
  if (!file) {
    std::cerr << "chat: a bot's file for turn " << id_ << " was not stored\n";
    return std::nullopt;
  }
  return std::move(*file);
}

// The counter keeps ids distinct within this turn and the piece of a fresh id keeps them apart
// across turns; the second call gives `call_2_` followed by eight characters of a new id.
std::string Turn::new_call_id() {
  return "call_" + std::to_string(++next_call_) + "_" + new_id().substr(0, 8);
}

// The timer lives in this coroutine's frame and is handed to the ask book by pointer. When an
// answer is already recorded, or the turn has stopped, no wait happens; otherwise the wait ends on
// expiry or when the ask book, woken by `wake` or `stop`, ends it early. `redirect_error` swallows
// the cancel, so either way the code reaches `close`, which yields the recorded answer or nothing.
asio::awaitable<std::optional<Json>> Turn::wait_for(const std::string& call_id,
                                                    std::chrono::milliseconds limit) {
  asio::steady_timer timer(strand_);
  timer.expires_after(limit);
  bool answered = false;
  {
    std::lock_guard lock(room_->mutex);
    answered = asks_.wait_with(call_id, &timer);
  }
  if (!answered && !stopped()) {
    boost::system::error_code ec;
    co_await timer.async_wait(asio::redirect_error(asio::use_awaitable, ec));
  }
  std::lock_guard lock(room_->mutex);
  co_return asks_.close(call_id);
}

// A `call_id` supplied by the engine is kept so the answer can be tied to its own call; `choices`
// defaults to an empty list. On timeout or after a stop nothing is returned, even when an answer
// came in; only an accepted answer is confirmed with an `answered` frame.
asio::awaitable<std::optional<std::string>> Turn::ask_permission(Json request) {
  const std::string call_id =
      request.contains("call_id") ? request["call_id"].get<std::string>() : new_call_id();
  request["type"] = "permission_request";
  request["call_id"] = call_id;
  if (!request.contains("choices")) request["choices"] = Json::array();
  {
    // Registered before the frame goes out, so an answer can never arrive unannounced.
    std::lock_guard lock(room_->mutex);
    asks_.open(call_id, false);
  }
  audit::asked(hub_.services(), audit_scope(*room_, request_, id_), request,
               audit::Ask::kPermission);
  send(request);
  hub_.events().asked.publish({place_of(*room_, request_, id_), request, false});
  auto answer = co_await wait_for(call_id, kPermissionWait);
  if (answer) {
    audit::answered(hub_.services(), audit_scope(*room_, request_, id_), call_id,
                    answer->get<std::string>());
  } else {
    audit::unanswered(hub_.services(), audit_scope(*room_, request_, id_), call_id, stopped());
  }
  if (!answer || stopped()) co_return std::nullopt;
  send({{"type", "answered"}, {"call_id", call_id}});
  co_return answer->get<std::string>();
}

asio::awaitable<std::optional<InputAnswer>> Turn::ask_input(Json request) {
  const auto call_id = new_call_id();
  request["type"] = "input_request";
  request["call_id"] = call_id;
  // The deadline shown to the client is now plus `kInputWait`; the server's own timer starts a
  // little later, in `wait_for`.
  request["expires_at"] = iso_time(now_ms() + std::chrono::milliseconds(kInputWait).count());
  {
    std::lock_guard lock(room_->mutex);
    asks_.open(call_id, true);
  }
  audit::asked(hub_.services(), audit_scope(*room_, request_, id_), request, audit::Ask::kInput);
  send(request);
  hub_.events().asked.publish({place_of(*room_, request_, id_), request, true});
  auto answer = co_await wait_for(call_id, kInputWait);
  if (answer) {
    audit::answered(hub_.services(), audit_scope(*room_, request_, id_), call_id,
                    answer->is_null() ? "cancel" : "answer");
  } else {
    audit::unanswered(hub_.services(), audit_scope(*room_, request_, id_), call_id, stopped());
  }
  if (!answer || stopped()) co_return std::nullopt;
  send({{"type", "answered"}, {"call_id", call_id}});
  co_return input_answer_of(*answer);
}

// Only a `kTaken` result wakes the waiting coroutine, and the wake is posted after the lock is
// released; any other result goes back to the action unchanged.
Turn::Answer Turn::answer_permission(const std::string& call_id, const std::string& decision) {
  Answer result = Answer::kUnknown;
  {
    std::lock_guard lock(room_->mutex);
    result = asks_.answer(call_id, false, decision);
  }
  if (result == Answer::kTaken) wake(call_id);
  return result;
}

// No answer means the person cancelled, which `ask_input` later sees as a null stored answer.
Turn::Answer Turn::answer_input(const std::string& call_id, std::optional<InputAnswer> answer) {
  Answer result = Answer::kUnknown;
  {
    std::lock_guard lock(room_->mutex);
    result = asks_.answer(call_id, true, input_answer_json(std::move(answer)));
  }
  if (result == Answer::kTaken) wake(call_id);
  return result;
}

void Turn::wake(const std::string& call_id) {
  // Timers belong to the turn's strand; they are touched only there.
  asio::post(strand_, [self = shared_from_this(), call_id] {
    std::lock_guard lock(self->room_->mutex);
    self->asks_.wake(call_id);
  });
}

// Does nothing once `finish` has set `finished_`, so a stop that races the end changes nothing.
// `discard` only ever turns on: a stop without it followed by one with it still drops the reply.
// `stopped_` is set at once for the engine to see; the pause timer and every pending ask are ended
// on the strand.
void Turn::stop(bool discard) {
  {
    std::lock_guard lock(room_->mutex);
    if (finished_) return;
    discard_ = discard_ || discard;
    stopped_ = true;
  }
  asio::post(strand_, [self = shared_from_this()] {
    self->pace_timer_.cancel();
    std::lock_guard lock(self->room_->mutex);
    self->asks_.wake_all();
  });
}

// Nothing is stored for a discarded reply or one with no text, steps, cards or attachments. A
// group reply goes to the group's messages with the answering bot and any handing bot in `extra`;
// a person's chat first ensures its conversation row. A failed write is logged and returns
// nothing, so `done` then carries no `message_id`.
std::optional<std::string> Turn::store_reply_locked() {
  const bool has_reply =
      !text_.empty() || !steps_.empty() || !cards_.empty() || !attachments_.empty();
  if (!has_reply || discard_) return std::nullopt;
  Json extra = Json::object();
  if (!steps_.empty()) extra["steps"] = steps_;
  if (!cards_.empty()) extra["cards"] = cards_;
  if (!attachments_.empty()) extra["attachments"] = attachments_;
  const auto id = new_id();
  const auto now = now_ms();
  auto stored = hub_.services().db.write([&](db::Connection& c) -> Result<void> {
    if (!room_->group_id.empty()) {
      extra["agent_id"] = request_.bot.id;
      if (request_.handed_by) extra["asked_by"] = bot_json(*request_.handed_by);
      return groups::add_message(c, {id, room_->group_id, id_, "AGENT", text_, extra, now});
    }
    auto conversation = conversations::ensure_conversation(c, room_->user_id, room_->agent_id);
    if (!conversation) return conversation.error();
    return conversations::add_message(c, {id, *conversation, id_, "AGENT", text_, extra, now});
  });
  if (stored && *stored) return id;
  std::cerr << "chat: reply of turn " << id_ << " not stored\n";
  return std::nullopt;
}

// Only records the choice, and a later call replaces an earlier one; `hand_off_locked` decides at
// the end whether it holds.
void Turn::hand_over(const std::string& bot_id) {
  std::lock_guard lock(room_->mutex);
  hand_to_ = bot_id;
}

// No hand-off outside a group, after a stop or an error, to the bot itself or to a bot missing
// from the group's list. Counting: A hands to B with `hand_offs` 1, B to C with 2, C to D with 3,
// and D, at 3, can hand no further.
std::shared_ptr<Turn> Turn::hand_off_locked(const TurnEnd& end) const {
  if (room_->group_id.empty() || !hand_to_ || stopped() || end.error_code) return nullptr;
  if (request_.hand_offs >= kMostHandOffs || *hand_to_ == request_.bot.id) return nullptr;
  const auto to = std::find_if(request_.group_bots.begin(), request_.group_bots.end(),
                               [&](const BotProfile& b) { return b.id == *hand_to_; });
  if (to == request_.group_bots.end()) return nullptr;
  TurnRequest next = request_;
  next.handed_by = request_.bot;
  next.bot = *to;
  ++next.hand_offs;
  return std::make_shared<Turn>(hub_, room_, new_id(), std::move(next));
}

// All the closing steps share one lock hold: `finished_` goes first so a late `stop` is ignored,
// then the reply is stored, the last frame built, the replay log freed and the next turn taken. A
// stopped turn ends with `done` and `stopped` even when the engine reported an error. The last
// frame is sent but not logged, since the log is cleared.
void Turn::finish(const TurnEnd& end) {
  live::PeerList peers;
  std::shared_ptr<const std::string> text;
  std::shared_ptr<Turn> next;
  TurnFinished finished{place_of(*room_, request_, id_), std::nullopt, {}, std::nullopt, false};
  {
    std::lock_guard lock(room_->mutex);
    finished_ = true;
    finished.message_id = store_reply_locked();
    Json frame;
    if (end.error_code && !stopped()) {
      frame = {{"type", "error"}, {"code", *end.error_code}, {"message", end.error_message}};
      finished.failure = end.error_message;
    } else {
      frame = {{"type", "done"}};
      if (finished.message_id) frame["message_id"] = *finished.message_id;
      if (stopped()) frame["stopped"] = true;
    }
    text = std::make_shared<const std::string>(decorate(std::move(frame)).dump());
    log_.clear();
    log_.shrink_to_fit();
    delta_run_.clear();
    delta_run_.shrink_to_fit();
    peers = room_->peers;
    // Only peers whose session is still alive count; an expired pointer doesn't make the
    // conversation watched.
    finished.watched = std::any_of(peers.begin(), peers.end(),
                                   [](const std::weak_ptr<live::Peer>& p) { return !p.expired(); });
    finished.text = text_;
    // The bot it hands to answers next, before any message that waited meanwhile.
    if (auto handed = hand_off_locked(end)) hub_.put_first_locked(*room_, handed);
    // The turn handed back here starts only after the lock is released, the last frame delivered
    // and the finished event published.
    next = hub_.finish_turn_locked(*room_, id_);
  }
  live::deliver_all(peers, text);
  hub_.events().finished.publish(finished);
  if (next) next->start();
}

}  // namespace korvi::service::chat
