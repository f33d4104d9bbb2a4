#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <deque>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace korvi::service::testing {

using Json = nlohmann::json;

/// A chat socket client for tests: frames are read in the background of each wait and kept in
/// arrival order.
class ChatSocket {
 public:
  explicit ChatSocket(std::uint16_t port);
  ~ChatSocket();
  ChatSocket(const ChatSocket&) = delete;
  ChatSocket& operator=(const ChatSocket&) = delete;
  ChatSocket(ChatSocket&&) = delete;
  ChatSocket& operator=(ChatSocket&&) = delete;

  /// Sends one text frame.
  void send_raw(const std::string& text);
  /// Sends an action, with `token` added when it is not empty.
  void send(Json action, const std::string& token);

  /// The next frame, or nothing when none came within `wait`.
  std::optional<Json> next(std::chrono::milliseconds wait = std::chrono::seconds(5));
  /// Frames up to and including the first of `type`; fails the test when it does not come.
  std::vector<Json> until(const std::string& type,
                          std::chrono::milliseconds wait = std::chrono::seconds(5));
  /// The first frame of `type`, skipping others.
  Json expect(const std::string& type, std::chrono::milliseconds wait = std::chrono::seconds(5));
  /// Frames of the turn up to its `done` or `error`.
  std::vector<Json> turn(const std::string& turn_id);

  /// Closes the connection as a dropped client would.
  void close();
  /// Whether the server has closed the connection.
  bool closed() const { return closed_; }

 private:
  void read_more();

  boost::asio::io_context ioc_;
  boost::beast::websocket::stream<boost::asio::ip::tcp::socket> ws_;
  boost::beast::flat_buffer buffer_;
  std::deque<Json> frames_;
  bool reading_ = false;
  bool closed_ = false;
};

/// The text of a turn's `delta` frames, joined.
std::string delta_text(const std::vector<Json>& frames);

}  // namespace korvi::service::testing
