#pragma once

#include <atomic>
#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "chat/asks.hpp"
#include "chat/bot_engine.hpp"
#include "core/services.hpp"
#include "live/peer.hpp"

namespace korvi::service::routines {

/// Where a routine's turn happens, and what its asking for an answer is told to.
struct TurnSetting {
  std::string org_id;
  std::string routine_id;
  std::string turn_id;
  std::string agent_id;
  /// A request went out (`question` for an input request); runs on the turn's strand.
  std::function<void(const Json& request, bool question)> asked;
  /// The request `call_id` was answered (`answered`) or ended without one; runs on the strand.
  std::function<void(const std::string& call_id, bool answered)> resumed;
};

/// One turn in a routine's `routine:{id}` conversation (a run, or a reply to what a person wrote
/// there) as the bot engine sees it. Its frames go to everyone following the routine's workspace,
/// and are kept until the turn ends so that a conversation opened meanwhile can catch up. Every
/// engine-facing method runs on the turn's strand; the rest are safe from any thread.
class RoutineTurn : public chat::TurnIo, public std::enable_shared_from_this<RoutineTurn> {
 public:
  /// What became of an answer to a permission request or a question.
  using Answer = chat::AskAnswer;

  RoutineTurn(const boost::asio::any_io_executor& executor, Services& svc, TurnSetting setting);

  void send(Json frame) override;
  boost::asio::awaitable<bool> pause(std::chrono::milliseconds pause) override;
  std::chrono::milliseconds pace() const override;
  boost::asio::awaitable<std::optional<std::string>> ask_permission(Json request) override;
  boost::asio::awaitable<std::optional<chat::InputAnswer>> ask_input(Json request) override;
  bool stopped() const override { return stopped_.load(); }
  std::string new_call_id() override;
  std::optional<Json> attach_file(std::string_view name, std::string_view mime,
                                  std::string_view bytes) override;

  const std::string& id() const { return setting_.turn_id; }
  /// Asks the turn to stop; safe from any thread.
  void stop();
  /// Records a person's decision on the request `call_id`.
  Answer answer_permission(const std::string& call_id, const std::string& decision);
  /// Records a person's answers to the question `call_id` (nothing: cancelled).
  Answer answer_input(const std::string& call_id, std::optional<chat::InputAnswer> answer);

  /// Sends `peer` the frames so far, with each run of deltas joined, after `before` (the
  /// conversation's history). Both happen under the turn's lock, so no frame is missed or doubled.
  void catch_up(live::Peer& peer, const std::function<void()>& before);
  /// Ends the turn: stores its reply (unless empty) with `store`, sends `last`, and forgets the
  /// frames kept for catching up. `store` gets the reply's message and runs under the turn's lock.
  void finish(Json last, const std::function<void(const Json& message)>& store);

  /// The reply's text so far, after its last step.
  std::string text() const;
  boost::asio::strand<boost::asio::any_io_executor>& strand() { return strand_; }

 private:
  boost::asio::awaitable<std::optional<Json>> wait_for(const std::string& call_id,
                                                       std::chrono::milliseconds limit);
  void wake(const std::string& call_id);
  void publish_locked(Json frame);

  Services& svc_;
  TurnSetting setting_;
  boost::asio::strand<boost::asio::any_io_executor> strand_;
  boost::asio::steady_timer pace_timer_;
  std::atomic<bool> stopped_{false};
  int next_call_ = 0;

  mutable std::mutex mutex_;                             // Guards everything below.
  std::vector<std::shared_ptr<const std::string>> log_;  ///< Frames but the latest deltas.
  std::string delta_run_;
  std::string text_;
  Json steps_ = Json::array();
  Json cards_ = Json::array();
  chat::AskBook asks_;
  bool finished_ = false;
};

}  // namespace korvi::service::routines
