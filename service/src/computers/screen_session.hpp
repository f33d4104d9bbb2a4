#pragma once

#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <deque>
#include <memory>
#include <string>

#include "computers/computer.hpp"
#include "computers/viewer.hpp"

namespace korvi::service::computers {

/// One screen socket: the tab's frames out, paced by the viewer's `every`, and its control and
/// input messages in. One write in flight; a frame waiting to go is replaced by a newer one, so a
/// slow viewer skips frames instead of falling behind.
class ScreenSession : public Viewer, public std::enable_shared_from_this<ScreenSession> {
 public:
  ScreenSession(boost::asio::ip::tcp::socket&& socket, std::shared_ptr<Computer> computer,
                std::string tab_id, std::string user_id, std::chrono::milliseconds every);

  void run(boost::beast::http::request<boost::beast::http::string_body> upgrade);

  void frame(std::shared_ptr<const std::string> jpeg) override;
  void message(std::shared_ptr<const std::string> text) override;
  void closed() override;

 private:
  void read();
  void send_text(std::shared_ptr<const std::string> text);
  void pump();
  void end();

  boost::beast::websocket::stream<boost::beast::tcp_stream> ws_;
  boost::beast::flat_buffer buffer_;
  std::shared_ptr<Computer> computer_;
  std::string tab_id_;
  std::string user_id_;
  std::chrono::milliseconds every_;
  boost::asio::steady_timer pace_;
  std::deque<std::shared_ptr<const std::string>> texts_;
  std::shared_ptr<const std::string> next_frame_;
  std::chrono::steady_clock::time_point last_frame_at_{};
  bool writing_ = false;
  bool pacing_ = false;
  bool closing_ = false;  ///< The tab is gone: the queued texts go out, then the socket closes.
  bool ended_ = false;
};

}  // namespace korvi::service::computers
