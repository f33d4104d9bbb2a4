#include "computers/terminal_session.hpp"

#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>
#include <iostream>
#include <nlohmann/json.hpp>

namespace korvi::service::computers {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using Json = nlohmann::json;

namespace {

// Large enough for a 1 MiB paste, escaped; larger messages end the socket.
constexpr std::size_t kMessageLimit = std::size_t{4} * 1024 * 1024;
// Output is gathered into messages of up to this size, so a busy shell sends few, large ones.
constexpr std::size_t kOutputChunk = std::size_t{64} * 1024;
// How long a viewer may stay silent, pings unanswered, before its terminal ends.
constexpr auto kSilentViewer = std::chrono::seconds(120);
// The size a shell starts with, until the viewer sends its own.
constexpr int kStartColumns = 80;
constexpr int kStartRows = 24;

}  // namespace

TerminalSession::TerminalSession(asio::ip::tcp::socket&& socket, std::shared_ptr<Computer> computer,
                                 std::string bwrap)
    : ws_(std::move(socket)),
      out_(kOutputChunk),
      computer_(std::move(computer)),
      bwrap_(std::move(bwrap)) {}

void TerminalSession::run(beast::http::request<beast::http::string_body> upgrade) {
  // A shell stays while its viewer does; a viewer that vanished without closing (a dropped
  // network) is found by pings, so its shell does not run on unseen.
  auto timeouts = websocket::stream_base::timeout::suggested(beast::role_type::server);
  timeouts.idle_timeout = kSilentViewer;
  timeouts.keep_alive_pings = true;
  ws_.set_option(timeouts);
  ws_.read_message_max(kMessageLimit);
  auto req = std::make_shared<beast::http::request<beast::http::string_body>>(std::move(upgrade));
  ws_.async_accept(*req, [self = shared_from_this(), req](beast::error_code ec) {
    if (ec) return self->end();
    self->start();
  });
}

void TerminalSession::start() {
  auto shell = Shell::launch(bwrap_, computer_->files_folder(), kStartColumns, kStartRows);
  if (!shell) {
    std::cerr << "computers: terminal: " << shell.error().message << "\n";
    return finish("The terminal could not start.");
  }
  shell_ = std::move(*shell);
  terminal_.emplace(ws_.get_executor(), shell_->take_terminal().release());
  terminal_->non_blocking(true);
  // The computer may have turned off while the shell started; it then ends at once.
  if (!computer_->attach_terminal(weak_from_this())) return finish("The computer is off.");
  read_output();
  read_input();
}

void TerminalSession::read_output() {
  if (closing_ || ended_) return;
  terminal_->async_read_some(
      asio::buffer(out_), [self = shared_from_this()](beast::error_code ec, std::size_t n) {
        // The terminal reports an error once the shell and everything holding it have ended.
        if (ec || !self->terminal_) return self->finish("The shell ended.");
        // Whatever else is ready joins this message.
        while (n < self->out_.size()) {
          beast::error_code more;
          const auto got = self->terminal_->read_some(
              asio::buffer(self->out_.data() + n, self->out_.size() - n), more);
          if (more || got == 0) break;
          n += got;
        }
        self->writing_ = true;
        self->ws_.binary(true);
        self->ws_.async_write(asio::buffer(self->out_.data(), n),
                              [self](beast::error_code write_ec, std::size_t) {
                                self->writing_ = false;
                                if (write_ec) return self->end();
                                if (self->closing_) return self->close_socket();
                                self->read_output();
                              });
      });
}

void TerminalSession::read_input() {
  ws_.async_read(in_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
    if (ec) return self->end();
    const auto text = beast::buffers_to_string(self->in_.data());
    self->in_.consume(self->in_.size());
    self->on_input(text);
  });
}

void TerminalSession::on_input(const std::string& text) {
  if (closing_ || ended_) return;
  const auto message = Json::parse(text, nullptr, false);
  const auto type = message.is_object() ? message.value("type", std::string()) : std::string();
  if (type == "input" && message.contains("data") && message["data"].is_string()) {
    // The next message is read once this one is written, so a shell that does not read its
    // input holds up the viewer instead of the service's memory.
    auto data = std::make_shared<std::string>(message["data"].get<std::string>());
    asio::async_write(*terminal_, asio::buffer(*data),
                      [self = shared_from_this(), data](beast::error_code ec, std::size_t) {
                        if (ec) return self->finish("The shell ended.");
                        self->read_input();
                      });
    return;
  }
  if (type == "resize") {
    const auto columns = message.value("cols", Json());
    const auto rows = message.value("rows", Json());
    if (columns.is_number() && rows.is_number()) {
      if (auto resized =
              Shell::resize(terminal_->native_handle(), static_cast<int>(columns.get<double>()),
                            static_cast<int>(rows.get<double>()));
          !resized) {
        std::cerr << "computers: terminal: " << resized.error().message << "\n";
      }
    }
  }
  // Messages the terminal does not know carry nothing for the shell; they are passed over.
  read_input();
}

void TerminalSession::computer_off() {
  asio::post(ws_.get_executor(),
             [self = shared_from_this()] { self->finish("The computer was turned off."); });
}

void TerminalSession::finish(std::string reason) {
  if (closing_ || ended_) return;
  closing_ = true;
  close_reason_ = std::move(reason);
  // The shell goes at once; output still being written finishes before the socket closes.
  terminal_.reset();
  shell_.reset();
  if (!writing_) close_socket();
}

void TerminalSession::close_socket() {
  if (ended_) return;
  ended_ = true;
  computer_->detach_terminal(this);
  websocket::close_reason reason(websocket::close_code::normal, close_reason_);
  ws_.async_close(reason, [self = shared_from_this()](beast::error_code) {});
}

void TerminalSession::end() {
  if (ended_) return;
  ended_ = true;
  terminal_.reset();
  shell_.reset();
  computer_->detach_terminal(this);
}

}  // namespace korvi::service::computers
