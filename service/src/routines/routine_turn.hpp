#pragma once

#include <atomic>
#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <memory>
#include <string>

#include "chat/bot_engine.hpp"
#include "core/services.hpp"

namespace korvi::service::routines {

/// One run of a routine as the bot engine sees it: a turn in the `routine:{id}` conversation whose
/// frames go to everyone following the routine's workspace. Every method but stop() runs on the
/// turn's strand.
class RoutineTurn : public chat::TurnIo, public std::enable_shared_from_this<RoutineTurn> {
 public:
  RoutineTurn(const boost::asio::any_io_executor& executor, Services& svc, std::string org_id,
              std::string routine_id, std::string turn_id);

  void send(Json frame) override;
  boost::asio::awaitable<bool> pause(std::chrono::milliseconds pause) override;
  std::chrono::milliseconds pace() const override;
  boost::asio::awaitable<std::optional<std::string>> ask_permission(Json request) override;
  boost::asio::awaitable<std::optional<chat::InputAnswer>> ask_input(Json request) override;
  bool stopped() const override { return stopped_.load(); }
  std::string new_call_id() override;
  std::optional<Json> attach_file(std::string_view name, std::string_view mime,
                                  std::string_view bytes) override;

  /// Asks the turn to stop; safe from any thread.
  void stop();
  /// The reply's text so far, after its last step.
  const std::string& text() const { return text_; }
  boost::asio::strand<boost::asio::any_io_executor>& strand() { return strand_; }

 private:
  Services& svc_;
  std::string org_id_;
  std::string routine_id_;
  std::string turn_id_;
  boost::asio::strand<boost::asio::any_io_executor> strand_;
  boost::asio::steady_timer pace_timer_;
  std::atomic<bool> stopped_{false};
  std::string text_;
  int next_call_ = 0;
};

}  // namespace korvi::service::routines
