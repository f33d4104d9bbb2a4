/*
 * Handles an upgraded chat socket. run completes the handshake with the saved upgrade request,
 * then read and on_read loop and answer each message with a fixed NOT_IMPLEMENTED error frame.
 * Outgoing frames pass through queue_ so that only one async_write is pending.
 */
#include "net/websocket_session.hpp"

#include <nlohmann/json.hpp>

namespace korvi::service::net {

namespace beast = boost::beast;
namespace websocket = beast::websocket;

WebSocketSession::WebSocketSession(boost::asio::ip::tcp::socket&& socket)
    : ws_(std::move(socket)) {}

void WebSocketSession::run(beast::http::request<beast::http::string_body> upgrade) {
  ws_.set_option(websocket::stream_base::timeout::suggested(beast::role_type::server));
  // A message over 1 MiB fails the read, which ends the loop.
  ws_.read_message_max(1024 * 1024);
  // The request lives in a shared_ptr held by the handler, so it outlives the asynchronous accept.
  auto req = std::make_shared<beast::http::request<beast::http::string_body>>(std::move(upgrade));
  ws_.async_accept(*req, [self = shared_from_this(), req](beast::error_code ec) {
    if (!ec) self->read();
  });
}

void WebSocketSession::read() {
  ws_.async_read(buffer_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
    self->on_read(ec);
  });
}

void WebSocketSession::on_read(beast::error_code ec) {
  if (ec) return;  // closed or failed: the session ends with its last handler
  // The buffer is emptied so the next message is not appended to this one.
  buffer_.consume(buffer_.size());
  nlohmann::json frame = {{"type", "error"},
                          {"code", "NOT_IMPLEMENTED"},
                          {"message", "Chat isn't available on this service yet."}};
  send(frame.dump());
  read();
}

void WebSocketSession::send(std::string text) {
  queue_.push_back(std::move(text));
  // Only the first queued frame starts a write, and later ones are taken up by write_next's
  // completion handler.
  if (queue_.size() == 1) write_next();
}

void WebSocketSession::write_next() {
  ws_.text(true);
  ws_.async_write(boost::asio::buffer(queue_.front()),
                  [self = shared_from_this()](beast::error_code ec, std::size_t) {
                    if (ec) return;
                    self->queue_.pop_front();
                    if (!self->queue_.empty()) self->write_next();
                  });
}

}  // namespace korvi::service::net
