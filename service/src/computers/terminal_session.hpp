#pragma once

#include <boost/asio/posix/stream_descriptor.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "computers/computer.hpp"
#include "computers/shell.hpp"
#include "computers/terminal_link.hpp"

namespace korvi::service::computers {

/// One terminal socket: a shell of its own on the computer, its output out as binary messages
/// and `input` and `resize` messages in. The shell's output is read again only once the last
/// piece has been written to the socket, so a slow viewer slows the shell instead of piling up
/// output. The shell ends when the socket closes or the computer turns off; when the shell ends
/// by itself, the socket closes.
class TerminalSession : public TerminalLink, public std::enable_shared_from_this<TerminalSession> {
 public:
  TerminalSession(boost::asio::ip::tcp::socket&& socket, std::shared_ptr<Computer> computer,
                  std::string bwrap);

  void run(boost::beast::http::request<boost::beast::http::string_body> upgrade);

  void computer_off() override;

 private:
  void start();
  void read_output();
  void read_input();
  void on_input(const std::string& text);
  /// Ends the shell and closes the socket with `reason`, once any write in flight is done.
  void finish(std::string reason);
  void close_socket();
  void end();

  boost::beast::websocket::stream<boost::beast::tcp_stream> ws_;
  boost::beast::flat_buffer in_;
  std::vector<char> out_;
  std::shared_ptr<Computer> computer_;
  std::string bwrap_;
  std::unique_ptr<Shell> shell_;
  std::optional<boost::asio::posix::stream_descriptor> terminal_;
  std::string close_reason_;
  bool writing_ = false;
  bool closing_ = false;
  bool ended_ = false;
};

}  // namespace korvi::service::computers
