/*
 * Carries one bot-engine turn of a routine conversation to everyone following the routine's
 * workspace. Every frame passes through send and publish_locked, which stamp it with the turn's
 * ids, build up the reply's text, steps and cards, keep a log for catch_up, and broadcast it live.
 * Permission and input requests are opened in asks_ before their frame goes out. wait_for then
 * sleeps on a strand timer until answer_permission or answer_input wakes it, the limit passes, or
 * stop wakes every wait. finish stores the reply and clears the log, after which catch_up adds
 * nothing beyond its `before` callback.
 */
#include "routines/routine_turn.hpp"

#include <boost/asio/post.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/use_awaitable.hpp>

#include "chat/pacing.hpp"
#include "core/crypto.hpp"
#include "core/time.hpp"

namespace korvi::service::routines {

namespace asio = boost::asio;

namespace {

// How long a run waits for a person before it gives up on a request, as a chat turn does.
constexpr std::chrono::minutes kPermissionWait{60};
// The same ten minutes is written into each input request as expires_at, so whoever answers sees
// the deadline the wait uses.
constexpr std::chrono::minutes kInputWait{10};

}  // namespace

RoutineTurn::RoutineTurn(const asio::any_io_executor& executor, Services& svc, TurnSetting setting)
    : svc_(svc),
      setting_(std::move(setting)),
      strand_(asio::make_strand(executor)),
      pace_timer_(strand_) {}

void RoutineTurn::send(Json frame) {
  std::lock_guard lock(mutex_);
  publish_locked(std::move(frame));
}

// Publishing happens under the lock, so a conversation catching up sees each frame either in its
// catch-up or live after it, never both and never neither.
void RoutineTurn::publish_locked(Json frame) {
  const auto type = frame.value("type", "");
  frame["turn_id"] = setting_.turn_id;
  frame["routine_id"] = setting_.routine_id;
  frame["agent_id"] = setting_.agent_id;
  // Deltas are not logged one by one. They pile up in delta_run_ until the next other frame, so
  // "Hel" then "lo" is logged as one delta "Hello", while each piece is still published live.
  if (type == "delta") {
    text_ += frame.value("text", "");
    delta_run_ += frame.value("text", "");
  } else {
    if (type == "step") {
      steps_.push_back(frame.value("text", ""));
      // A step clears text_, so text() and the stored content hold only what came after the last
      // step.
      text_.clear();
    } else if (type == "card") {
      Json card = frame.value("card", Json::object());
      card["call_id"] = frame.value("call_id", "");
      cards_.push_back(std::move(card));
    }
    // The pending deltas are logged before the frame that ends them, keeping the log in the order
    // the frames were sent.
    if (!delta_run_.empty()) {
      Json joined = {{"type", "delta"},
                     {"text", delta_run_},
                     {"turn_id", setting_.turn_id},
                     {"routine_id", setting_.routine_id},
                     {"agent_id", setting_.agent_id}};
      log_.push_back(std::make_shared<const std::string>(joined.dump()));
      delta_run_.clear();
    }
    log_.push_back(std::make_shared<const std::string>(frame.dump()));
  }
  svc_.live.publish(setting_.org_id, std::move(frame));
}

void RoutineTurn::catch_up(live::Peer& peer, const std::function<void()>& before) {
  std::lock_guard lock(mutex_);
  before();
  // After finish the log is empty, and the stored reply is expected to arrive through `before`
  // instead.
  if (finished_) return;
  for (const auto& frame : log_) peer.deliver(frame);
  // Deltas not yet logged are sent joined but are left pending, so a later non-delta frame still
  // logs them for the next conversation to catch up.
  if (!delta_run_.empty()) {
    Json joined = {{"type", "delta"},
                   {"text", delta_run_},
                   {"turn_id", setting_.turn_id},
                   {"routine_id", setting_.routine_id},
                   {"agent_id", setting_.agent_id}};
    peer.deliver(std::make_shared<const std::string>(joined.dump()));
  }
}

void RoutineTurn::finish(Json last, const std::function<void(const Json& message)>& store) {
  std::lock_guard lock(mutex_);
  // An empty reply stores nothing, but `last` is still published below.
  if (!text_.empty() || !steps_.empty() || !cards_.empty()) {
    Json message = {{"content", text_}};
    if (!steps_.empty()) message["steps"] = steps_;
    if (!cards_.empty()) message["cards"] = cards_;
    store(message);
  }
  // `last` is published before the log is cleared, so followers get it live even though no later
  // catch-up replays it.
  publish_locked(std::move(last));
  finished_ = true;
  log_.clear();
  delta_run_.clear();
}

std::string RoutineTurn::text() const {
  std::lock_guard lock(mutex_);
  return text_;
}

asio::awaitable<bool> RoutineTurn::pause(std::chrono::milliseconds pause) {
  return chat::paced_wait(strand_, pace_timer_, pause, stopped_);
}

std::chrono::milliseconds RoutineTurn::pace() const {
  return std::chrono::milliseconds(svc_.config.bot_pace_ms);
}

asio::awaitable<std::optional<Json>> RoutineTurn::wait_for(const std::string& call_id,
                                                           std::chrono::milliseconds limit) {
  asio::steady_timer timer(strand_);
  timer.expires_after(limit);
  bool answered = false;
  {
    std::lock_guard lock(mutex_);
    // If wait_with reports true, or the turn is already stopped, the timer wait is skipped and the
    // answer is read at once.
    answered = asks_.wait_with(call_id, &timer);
  }
  if (!answered && !stopped()) {
    boost::system::error_code ec;
    // The error is captured so that a cancel from wake or stop ends the wait quietly instead of
    // throwing.
    co_await timer.async_wait(asio::redirect_error(asio::use_awaitable, ec));
  }
  std::optional<Json> answer;
  {
    std::lock_guard lock(mutex_);
    answer = asks_.close(call_id);
  }
  // resumed hears about every request that stops waiting, answered or not.
  if (setting_.resumed) setting_.resumed(call_id, answer.has_value());
  co_return answer;
}

asio::awaitable<std::optional<std::string>> RoutineTurn::ask_permission(Json request) {
  const std::string call_id =
      request.contains("call_id") ? request["call_id"].get<std::string>() : new_call_id();
  request["type"] = "permission_request";
  request["call_id"] = call_id;
  if (!request.contains("choices")) request["choices"] = Json::array();
  {
    // Registered before the frame goes out, so an answer can never arrive unannounced.
    std::lock_guard lock(mutex_);
    asks_.open(call_id, false);
  }
  send(request);
  if (setting_.asked) setting_.asked(request, false);
  auto answer = co_await wait_for(call_id, kPermissionWait);
  // An answer that lands after stop is dropped, and no "answered" frame is sent for it.
  if (!answer || stopped()) co_return std::nullopt;
  send({{"type", "answered"}, {"call_id", call_id}});
  co_return answer->get<std::string>();
}

asio::awaitable<std::optional<chat::InputAnswer>> RoutineTurn::ask_input(Json request) {
  const auto call_id = new_call_id();
  request["type"] = "input_request";
  request["call_id"] = call_id;
  request["expires_at"] = iso_time(now_ms() + std::chrono::milliseconds(kInputWait).count());
  {
    std::lock_guard lock(mutex_);
    asks_.open(call_id, true);
  }
  send(request);
  if (setting_.asked) setting_.asked(request, true);
  auto answer = co_await wait_for(call_id, kInputWait);
  if (!answer || stopped()) co_return std::nullopt;
  send({{"type", "answered"}, {"call_id", call_id}});
  co_return chat::input_answer_of(*answer);
}

RoutineTurn::Answer RoutineTurn::answer_permission(const std::string& call_id,
                                                   const std::string& decision) {
  Answer result = Answer::kUnknown;
  {
    std::lock_guard lock(mutex_);
    result = asks_.answer(call_id, false, decision);
  }
  // Only an answer that was taken wakes the waiting turn; other results leave it waiting.
  if (result == Answer::kTaken) wake(call_id);
  return result;
}

RoutineTurn::Answer RoutineTurn::answer_input(const std::string& call_id,
                                              std::optional<chat::InputAnswer> answer) {
  Answer result = Answer::kUnknown;
  {
    std::lock_guard lock(mutex_);
    result = asks_.answer(call_id, true, chat::input_answer_json(std::move(answer)));
  }
  if (result == Answer::kTaken) wake(call_id);
  return result;
}

void RoutineTurn::wake(const std::string& call_id) {
  // Timers belong to the turn's strand; they are touched only there.
  asio::post(strand_, [self = shared_from_this(), call_id] {
    std::lock_guard lock(self->mutex_);
    self->asks_.wake(call_id);
  });
}

std::string RoutineTurn::new_call_id() {
  // Yields ids such as "call_3_" followed by the first eight characters of new_id(); the counter
  // keeps them distinct within the turn.
  return "call_" + std::to_string(++next_call_) + "_" + new_id().substr(0, 8);
}

// Files a bot makes belong to one person's chat; a routine's conversation has no such person.
std::optional<Json> RoutineTurn::attach_file(std::string_view, std::string_view, std::string_view) {
  return std::nullopt;
}

void RoutineTurn::stop() {
  // The flag is set first, so a wait_for that begins after this skips its timer even before the
  // posted cancel runs.
  stopped_.store(true);
  asio::post(strand_, [self = shared_from_this()] {
    self->pace_timer_.cancel();
    std::lock_guard lock(self->mutex_);
    self->asks_.wake_all();
  });
}

}  // namespace korvi::service::routines
