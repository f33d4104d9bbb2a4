#pragma once

#include <boost/asio/steady_timer.hpp>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "chat/bot_engine.hpp"

namespace korvi::service::chat {

/// What became of an answer to a permission request or a question.
enum class AskAnswer { kTaken, kAlreadyAnswered, kUnknown };

/// The permission requests and questions a turn has put to the person, with their answers. It
/// takes no lock of its own: the turn that owns it guards it with the turn's lock.
class AskBook {
 public:
  /// Registers a request before its frame goes out, so an answer can never arrive unannounced.
  void open(const std::string& call_id, bool input);
  /// Hands over the timer the waiting coroutine sleeps on; true when the answer came already.
  bool wait_with(const std::string& call_id, boost::asio::steady_timer* timer);
  /// Records the answer to `call_id`: a decision for a permission request, or for a question its
  /// answers (null when cancelled). Refused for a request of the other kind, one answered before,
  /// or one never asked. After kTaken, the caller wakes the waiter with `wake`.
  AskAnswer answer(const std::string& call_id, bool input, Json answer);
  /// The answer `call_id` got, if any; the request is then over and further answers are refused.
  std::optional<Json> close(const std::string& call_id);
  /// Cancels the timer of `call_id` if a coroutine waits on it. Runs on the timer's strand.
  void wake(const std::string& call_id);
  /// Cancels every waiting timer, as when the turn stops. Runs on the timers' strand.
  void wake_all();

 private:
  struct Ask {
    bool input = false;
    boost::asio::steady_timer* timer = nullptr;  ///< Owned by the waiting coroutine.
    std::optional<Json> answer;
  };
  std::map<std::string, Ask> asks_;
  std::set<std::string> answered_;
};

/// A question's answer as the book records it: its answers and secrets, or null when cancelled.
Json input_answer_json(std::optional<InputAnswer> answer);

/// The answers of a question from a recorded answer; nothing when the person cancelled.
std::optional<InputAnswer> input_answer_of(const Json& recorded);

}  // namespace korvi::service::chat
