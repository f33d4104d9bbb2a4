/*
 * A blocking test client for the chat WebSocket, built on its own io_context. A send writes one
 * frame and runs the context until that write's handler fires. Reads are kept going by read_more,
 * but they only make progress while a send or next is running the context. Each arriving frame is
 * parsed and queued in arrival order, and next pops from that queue. until, expect and turn all
 * draw through next, so any frame they skip is gone for later calls.
 */
#include "support/chat_socket.hpp"

#include <gtest/gtest.h>

#include <boost/beast/core/buffers_to_string.hpp>

namespace korvi::service::testing {

namespace beast = boost::beast;

// The TCP connect and the WebSocket handshake are both synchronous, so a failure to reach the
// service throws from the constructor.
ChatSocket::ChatSocket(std::uint16_t port) : ws_(ioc_) {
  ws_.next_layer().connect({boost::asio::ip::make_address("127.0.0.1"), port});
  ws_.handshake("127.0.0.1", "/api/v1/chat/ws");
}

ChatSocket::~ChatSocket() {
  close();
}

// The handler sets done whether or not the write failed. The loop runs one handler at a time, so a
// pending read's handler may also run here and queue a frame. restart is needed because an earlier
// run may have left the context stopped.
void ChatSocket::send_raw(const std::string& text) {
  bool done = false;
  ws_.text(true);
  ws_.async_write(boost::asio::buffer(text), [&](beast::error_code, std::size_t) { done = true; });
  ioc_.restart();
  while (!done && ioc_.run_one() > 0) {
  }
}

void ChatSocket::send(Json action, const std::string& token) {
  // The token travels inside the JSON action itself, not as a header.
  if (!token.empty()) action["token"] = token;
  send_raw(action.dump());
}

// The reading_ flag keeps at most one async_read outstanding. After a frame is stored, the buffer
// is emptied and the read re-arms itself. Any read error marks the socket closed and stops further
// reads. Frames are parsed with exceptions off, so a non-JSON frame is queued as a discarded
// value.
void ChatSocket::read_more() {
  if (reading_ || closed_) return;
  reading_ = true;
  ws_.async_read(buffer_, [this](beast::error_code ec, std::size_t) {
    reading_ = false;
    if (ec) {
      closed_ = true;
      return;
    }
    frames_.push_back(Json::parse(beast::buffers_to_string(buffer_.data()), nullptr, false));
    buffer_.consume(buffer_.size());
    read_more();
  });
}

// A queued frame is returned at once. Otherwise the context runs only until a frame arrives, the
// connection closes or the deadline passes.
std::optional<Json> ChatSocket::next(std::chrono::milliseconds wait) {
  const auto deadline = std::chrono::steady_clock::now() + wait;
  read_more();
  while (frames_.empty() && !closed_) {
    const auto left = deadline - std::chrono::steady_clock::now();
    if (left <= std::chrono::steady_clock::duration::zero()) break;
    ioc_.restart();
    ioc_.run_one_for(left);
  }
  if (frames_.empty()) return std::nullopt;
  Json frame = std::move(frames_.front());
  frames_.pop_front();
  return frame;
}

// Each call to next gets the full wait again, so the whole search may take longer than wait while
// other frames keep arriving.
std::vector<Json> ChatSocket::until(const std::string& type, std::chrono::milliseconds wait) {
  std::vector<Json> seen;
  while (auto frame = next(wait)) {
    seen.push_back(*frame);
    if (frame->value("type", "") == type) return seen;
  }
  ADD_FAILURE() << "no " << type << " frame; saw " << Json(seen).dump();
  return seen;
}

// Returns null when the type never came; until has already failed the test by then.
Json ChatSocket::expect(const std::string& type, std::chrono::milliseconds wait) {
  auto seen = until(type, wait);
  return seen.empty() || seen.back().value("type", "") != type ? Json() : seen.back();
}

// Frames without this turn_id are read and dropped. Each frame wait uses next's default of 5
// seconds.
std::vector<Json> ChatSocket::turn(const std::string& turn_id) {
  std::vector<Json> seen;
  while (auto frame = next()) {
    if (frame->value("turn_id", "") != turn_id) continue;
    seen.push_back(*frame);
    const auto type = frame->value("type", "");
    if (type == "done" || type == "error") return seen;
  }
  ADD_FAILURE() << "turn " << turn_id << " did not end; saw " << Json(seen).dump();
  return seen;
}

// Only the TCP socket is closed, without a WebSocket close frame. Setting closed_ also stops
// read_more from re-arming.
void ChatSocket::close() {
  if (closed_) return;
  closed_ = true;
  beast::error_code ec;
  ws_.next_layer().close(ec);
}

std::string delta_text(const std::vector<Json>& frames) {
  std::string text;
  for (const auto& f : frames) {
    if (f.value("type", "") == "delta") text += f.value("text", "");
  }
  return text;
}

}  // namespace korvi::service::testing
