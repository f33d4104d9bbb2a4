#pragma once

#include <atomic>
#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <memory>
#include <string>
#include <vector>

#include "chat/asks.hpp"
#include "chat/bot_engine.hpp"
#include "chat/room.hpp"

namespace korvi::service::chat {

class Hub;

/// One bot reply in the making. Runs as a coroutine on its own strand and outlives the socket of
/// the person who asked, so a reconnecting client sees the rest of it.
class Turn : public TurnIo, public std::enable_shared_from_this<Turn> {
 public:
  using Answer = AskAnswer;

  Turn(Hub& hub, std::shared_ptr<Room> room, std::string id, TurnRequest request);

  const std::string& id() const { return id_; }
  const std::shared_ptr<Room>& room() const { return room_; }

  /// Starts producing the reply.
  void start();

  /// Records the person's decision on the request `call_id`; safe from any thread.
  Answer answer_permission(const std::string& call_id, const std::string& decision);
  /// Records the person's answers to the question `call_id` (nothing: cancelled).
  Answer answer_input(const std::string& call_id, std::optional<InputAnswer> answer);
  /// Stops the turn; with `discard` its reply is not kept. Safe from any thread.
  void stop(bool discard);

  /// The frames sent so far, for a connection that joins while the turn runs, with each run of
  /// `delta` frames joined into one. Needs the room's lock held.
  std::vector<std::shared_ptr<const std::string>> replay_locked() const;

  void send(Json frame) override;
  boost::asio::awaitable<bool> pause(std::chrono::milliseconds pause) override;
  std::chrono::milliseconds pace() const override;
  boost::asio::awaitable<std::optional<std::string>> ask_permission(Json request) override;
  boost::asio::awaitable<std::optional<InputAnswer>> ask_input(Json request) override;
  bool stopped() const override { return stopped_.load(); }
  void hand_over(const std::string& bot_id) override;
  std::string new_call_id() override;
  std::optional<Json> attach_file(std::string_view name, std::string_view mime,
                                  std::string_view bytes) override;

 private:
  boost::asio::awaitable<void> run();
  boost::asio::awaitable<std::optional<Json>> wait_for(const std::string& call_id,
                                                       std::chrono::milliseconds limit);
  void wake(const std::string& call_id);
  Json decorate(Json frame);
  /// Adds the conversation's addressing field: `group_id` in a group chat, else `agent_id`.
  void address(Json& frame) const;
  /// In a group chat, the `group_turn` frame that names the answering bot.
  void announce_bot();
  /// Stores the reply; its message id, or nothing when there was none to keep. Needs the lock.
  std::optional<std::string> store_reply_locked();
  /// The turn of the bot this one hands the conversation to, if it does. Needs the lock.
  std::shared_ptr<Turn> hand_off_locked(const TurnEnd& end) const;
  void record_locked(const Json& frame);
  void log_locked(const Json& frame, std::shared_ptr<const std::string> text);
  std::shared_ptr<const std::string> delta_run_frame_locked() const;
  void finish(const TurnEnd& end);

  Hub& hub_;
  std::shared_ptr<Room> room_;
  std::string id_;
  TurnRequest request_;
  boost::asio::strand<boost::asio::any_io_executor> strand_;
  boost::asio::steady_timer pace_timer_;
  std::atomic<bool> stopped_{false};
  int next_call_ = 0;

  // Guarded by room_->mutex.
  bool discard_ = false;
  bool finished_ = false;
  std::int64_t seq_ = 0;
  std::vector<std::shared_ptr<const std::string>> log_;  ///< Frames but the latest deltas.
  std::string delta_run_;  ///< Text of the deltas since the last other frame.
  bool delta_voice_ = false;
  AskBook asks_;
  std::string text_;
  Json steps_ = Json::array();
  Json cards_ = Json::array();
  Json attachments_ = Json::array();
  std::optional<std::string> hand_to_;  ///< The group's bot this reply hands over to.
};

}  // namespace korvi::service::chat
