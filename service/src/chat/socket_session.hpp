#pragma once

#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "chat/hub.hpp"
#include "chat/room.hpp"

namespace korvi::service::chat {

/// One chat socket: reads client actions, and writes frames one at a time from a queue.
class SocketSession : public live::Peer, public std::enable_shared_from_this<SocketSession> {
 public:
  SocketSession(boost::asio::ip::tcp::socket&& socket, Hub& hub);

  /// Completes the handshake for `upgrade` and starts reading.
  void run(boost::beast::http::request<boost::beast::http::string_body> upgrade);

  void deliver(std::shared_ptr<const std::string> frame) override;

  /// Queues a frame for this connection at once. Only on this connection's strand (inside an
  /// action), where it goes out before anything delivered later.
  void reply(const Json& frame);
  /// The same for a frame already written out.
  void reply_text(std::shared_ptr<const std::string> frame);

  /// The person this connection belongs to: set by the first action with a valid token.
  const std::optional<std::string>& owner() const { return owner_; }
  void bind_owner(std::string user_id) { owner_ = std::move(user_id); }

 private:
  void read();
  void on_read(boost::beast::error_code ec);
  void write_next();

  boost::beast::websocket::stream<boost::beast::tcp_stream> ws_;
  boost::beast::flat_buffer buffer_;
  Hub& hub_;
  std::optional<std::string> owner_;
  std::deque<std::shared_ptr<const std::string>> queue_;  ///< One write in flight; the rest wait.
  std::size_t queued_bytes_ = 0;
  bool dropped_ = false;
};

}  // namespace korvi::service::chat
