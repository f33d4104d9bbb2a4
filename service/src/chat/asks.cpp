/*
 * Keeps, per call id, whether a turn's request is a question or a permission request, the timer
 * its waiting coroutine sleeps on, and its answer, plus every id already closed. The turn calls
 * open before sending the request; answer and wait_with may then come in either order, because the
 * answer stays recorded. After kTaken the caller calls wake to cancel the timer, and close hands
 * over the answer and marks the id finished. Question answers convert to and from their recorded
 * JSON form.
 */
#include "chat/asks.hpp"

namespace korvi::service::chat {

void AskBook::open(const std::string& call_id, bool input) {
  asks_[call_id] = Ask{input, nullptr, std::nullopt};
}

bool AskBook::wait_with(const std::string& call_id, boost::asio::steady_timer* timer) {
  // The answer may have come and gone between the request frame and here; it stays recorded.
  auto& ask = asks_[call_id];
  ask.timer = timer;
  return ask.answer.has_value();
}

AskAnswer AskBook::answer(const std::string& call_id, bool input, Json answer) {
  auto it = asks_.find(call_id);
  if (it == asks_.end() || it->second.answer) {
    // An id still open with an answer, or one already closed, gives kAlreadyAnswered; an id never
    // seen gives kUnknown.
    return answered_.contains(call_id) || it != asks_.end() ? AskAnswer::kAlreadyAnswered
                                                            : AskAnswer::kUnknown;
  }
  if (it->second.input != input) return AskAnswer::kUnknown;
  it->second.answer = std::move(answer);
  return AskAnswer::kTaken;
}

std::optional<Json> AskBook::close(const std::string& call_id) {
  auto it = asks_.find(call_id);
  std::optional<Json> answer;
  if (it != asks_.end()) {
    answer = std::move(it->second.answer);
    asks_.erase(it);
  }
  // Marked even when the id was never opened, so a later answer gets kAlreadyAnswered instead of
  // kUnknown.
  answered_.insert(call_id);
  return answer;
}

void AskBook::wake(const std::string& call_id) {
  auto it = asks_.find(call_id);
  if (it != asks_.end() && it->second.timer != nullptr) it->second.timer->cancel();
}

void AskBook::wake_all() {
  for (auto& [id, ask] : asks_) {
    if (ask.timer != nullptr) ask.timer->cancel();
  }
}

Json input_answer_json(std::optional<InputAnswer> answer) {
  // A cancelled question is recorded as null, which input_answer_of turns back into nothing.
  if (!answer) return nullptr;
  return {{"answers", std::move(answer->answers)}, {"secrets", std::move(answer->secrets)}};
}

std::optional<InputAnswer> input_answer_of(const Json& recorded) {
  if (recorded.is_null()) return std::nullopt;
  return InputAnswer{recorded.value("answers", Json::object()),
                     recorded.value("secrets", Json::object())};
}

}  // namespace korvi::service::chat
