#pragma once

#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <deque>
#include <memory>
#include <string>

namespace korvi::service::net {

/// A chat socket connection. The chat protocol is not served yet: every frame is answered with
/// an error frame and the connection stays open.
class WebSocketSession : public std::enable_shared_from_this<WebSocketSession> {
 public:
  explicit WebSocketSession(boost::asio::ip::tcp::socket&& socket);

  /// Completes the handshake for `upgrade` and starts reading.
  void run(boost::beast::http::request<boost::beast::http::string_body> upgrade);

 private:
  void read();
  void on_read(boost::beast::error_code ec);
  void send(std::string text);
  void write_next();

  boost::beast::websocket::stream<boost::beast::tcp_stream> ws_;
  boost::beast::flat_buffer buffer_;
  std::deque<std::string> queue_;  ///< One write in flight; the rest wait here.
};

}  // namespace korvi::service::net
