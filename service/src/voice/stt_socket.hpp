#pragma once

#include <boost/asio/thread_pool.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "voice/recognizer.hpp"
#include "voice/sessions.hpp"

namespace korvi::service::voice {

/// One speech-to-text socket: audio events in, transcript events out as the speech is
/// recognised, and an exception message (then the close) for input it cannot take. Messages are
/// handled one at a time: the next is read only once the last was recognised, so a sender faster
/// than recognition is held back by the connection itself. Recognition runs on `work`, never on
/// the connection's threads.
class SttSocket : public std::enable_shared_from_this<SttSocket> {
 public:
  SttSocket(boost::asio::ip::tcp::socket&& socket, std::shared_ptr<Sessions> sessions,
            Session session, boost::asio::thread_pool::executor_type work);

  void run(boost::beast::http::request<boost::beast::http::string_body> upgrade);

 private:
  void read();
  void on_message();
  /// Whether the voice session is still on; when not, the socket is told why and closes.
  bool session_alive();
  void recognize(std::string audio, bool last);
  void heard(const std::vector<Heard>& results);
  void refuse(const std::string& type, const std::string& message);
  void send(std::string message);
  void pump();

  boost::beast::websocket::stream<boost::beast::tcp_stream> ws_;
  boost::beast::flat_buffer buffer_;
  std::shared_ptr<Sessions> sessions_;
  Session session_;
  boost::asio::thread_pool::executor_type work_;
  std::optional<Recognizer> recognizer_;  ///< Used only by the job running on `work_`.
  std::uint64_t audio_bytes_ = 0;
  std::deque<std::string> out_;
  bool writing_ = false;
  bool closing_ = false;  ///< Nothing more is read; the queued messages go out, then the close.
  bool closed_ = false;
};

}  // namespace korvi::service::voice
