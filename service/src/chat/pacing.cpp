/*
 * Pauses a turn's stream on its timer and reports whether the turn may go on, checking the stop
 * flag both before and after the wait.
 */
#include "chat/pacing.hpp"

#include <boost/asio/post.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/use_awaitable.hpp>

namespace korvi::service::chat {

namespace asio = boost::asio;

asio::awaitable<bool> paced_wait(asio::strand<asio::any_io_executor>& strand,
                                 asio::steady_timer& timer, std::chrono::milliseconds pause,
                                 const std::atomic<bool>& stopped) {
  if (stopped.load()) co_return false;
  if (pause.count() <= 0) {
    // Posting through the strand yields even without a wait, letting queued strand work run first.
    co_await asio::post(strand, asio::use_awaitable);
    co_return !stopped.load();
  }
  timer.expires_after(pause);
  boost::system::error_code ec;
  // A cancelled or failed wait isn't an error here; the stop flag alone decides the answer.
  co_await timer.async_wait(asio::redirect_error(asio::use_awaitable, ec));
  co_return !stopped.load();
}

}  // namespace korvi::service::chat
