#include "chat/socket_session.hpp"

#include <boost/asio/post.hpp>

#include "chat/actions.hpp"

namespace korvi::service::chat {

namespace beast = boost::beast;
namespace websocket = beast::websocket;

namespace {

// Frames larger than this end the connection; anything the protocol allows is far smaller, and
// oversize messages below it are refused with an error frame instead.
constexpr std::size_t kFrameLimit = std::size_t{4} * 1024 * 1024;
// A reader this far behind is not reading at all; dropping it protects everyone else's memory.
constexpr std::size_t kQueueLimit = std::size_t{32} * 1024 * 1024;

}  // namespace

SocketSession::SocketSession(boost::asio::ip::tcp::socket&& socket, Hub& hub)
    : ws_(std::move(socket)), hub_(hub) {}

void SocketSession::run(beast::http::request<beast::http::string_body> upgrade) {
  ws_.set_option(websocket::stream_base::timeout::suggested(beast::role_type::server));
  ws_.read_message_max(kFrameLimit);
  auto req = std::make_shared<beast::http::request<beast::http::string_body>>(std::move(upgrade));
  ws_.async_accept(*req, [self = shared_from_this(), req](beast::error_code ec) {
    if (!ec) self->read();
  });
}

void SocketSession::read() {
  ws_.async_read(buffer_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
    self->on_read(ec);
  });
}

void SocketSession::on_read(beast::error_code ec) {
  if (ec) {
    dropped_ = true;  // closed or failed: the session ends with its last handler
    return;
  }
  const auto text = beast::buffers_to_string(buffer_.data());
  buffer_.consume(buffer_.size());
  handle_action(*this, hub_, text);
  read();
}

void SocketSession::deliver(std::shared_ptr<const std::string> frame) {
  boost::asio::post(ws_.get_executor(), [self = shared_from_this(), frame = std::move(frame)] {
    self->reply_text(frame);
  });
}

void SocketSession::reply(const Json& frame) {
  reply_text(std::make_shared<const std::string>(frame.dump()));
}

void SocketSession::reply_text(std::shared_ptr<const std::string> frame) {
  if (dropped_) return;
  queued_bytes_ += frame->size();
  if (queued_bytes_ > kQueueLimit) {
    dropped_ = true;
    beast::get_lowest_layer(ws_).close();
    return;
  }
  queue_.push_back(std::move(frame));
  if (queue_.size() == 1) write_next();
}

void SocketSession::write_next() {
  ws_.text(true);
  ws_.async_write(boost::asio::buffer(*queue_.front()),
                  [self = shared_from_this()](beast::error_code ec, std::size_t) {
                    if (ec) {
                      self->dropped_ = true;
                      self->queue_.clear();
                      return;
                    }
                    self->queued_bytes_ -= self->queue_.front()->size();
                    self->queue_.pop_front();
                    if (!self->queue_.empty()) self->write_next();
                  });
}

}  // namespace korvi::service::chat
