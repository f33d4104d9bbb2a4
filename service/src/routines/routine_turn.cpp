#include "routines/routine_turn.hpp"

#include <boost/asio/post.hpp>

#include "chat/pacing.hpp"
#include "core/crypto.hpp"

namespace korvi::service::routines {

namespace asio = boost::asio;

RoutineTurn::RoutineTurn(const asio::any_io_executor& executor, Services& svc, std::string org_id,
                         std::string routine_id, std::string turn_id)
    : svc_(svc),
      org_id_(std::move(org_id)),
      routine_id_(std::move(routine_id)),
      turn_id_(std::move(turn_id)),
      strand_(asio::make_strand(executor)),
      pace_timer_(strand_) {}

void RoutineTurn::send(Json frame) {
  const auto type = frame.value("type", "");
  if (type == "delta") {
    text_ += frame.value("text", "");
  } else if (type == "step") {
    text_.clear();
  }
  frame["turn_id"] = turn_id_;
  frame["routine_id"] = routine_id_;
  svc_.live.publish(org_id_, std::move(frame));
}

asio::awaitable<bool> RoutineTurn::pause(std::chrono::milliseconds pause) {
  return chat::paced_wait(strand_, pace_timer_, pause, stopped_);
}

std::chrono::milliseconds RoutineTurn::pace() const {
  return std::chrono::milliseconds(svc_.config.bot_pace_ms);
}

// Nobody can answer a routine's run yet, so a request is not shown and counts as unanswered,
// which engines treat like a request that waited too long.
asio::awaitable<std::optional<std::string>> RoutineTurn::ask_permission(Json) {
  co_return std::nullopt;
}

asio::awaitable<std::optional<chat::InputAnswer>> RoutineTurn::ask_input(Json) {
  co_return std::nullopt;
}

std::string RoutineTurn::new_call_id() {
  return "call_" + std::to_string(++next_call_) + "_" + new_id().substr(0, 8);
}

// Files a bot makes belong to one person's chat; a routine's conversation has no such person.
std::optional<Json> RoutineTurn::attach_file(std::string_view, std::string_view, std::string_view) {
  return std::nullopt;
}

void RoutineTurn::stop() {
  stopped_.store(true);
  asio::post(strand_, [self = shared_from_this()] { self->pace_timer_.cancel(); });
}

}  // namespace korvi::service::routines
