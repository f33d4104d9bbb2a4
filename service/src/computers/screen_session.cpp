/*
 * Serves one websocket viewer of a tab. run accepts the upgrade, registers with the Computer
 * through watch, then loops on read, handing each JSON message to the computer as a command. The
 * Computer pushes frames, texts and closure through the Viewer overrides, each of which posts its
 * work to the socket's executor. pump is the only writer: it sends queued texts before the newest
 * frame and spaces frames by every_. closing_ lets queued texts drain and then closes, while
 * ended_ stops everything and unwatches.
 */
#include "computers/screen_session.hpp"

#include <boost/asio/post.hpp>
#include <nlohmann/json.hpp>

namespace korvi::service::computers {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using Json = nlohmann::json;

namespace {

// Large enough for the biggest paste the input accepts, escaped; larger messages end the socket.
constexpr std::size_t kMessageLimit = std::size_t{2} * 1024 * 1024;

// Each outgoing message is dumped once into a shared string, which the write holds until it
// completes.
std::shared_ptr<const std::string> text_of(const Json& message) {
  return std::make_shared<const std::string>(message.dump());
}

}  // namespace

ScreenSession::ScreenSession(asio::ip::tcp::socket&& socket, std::shared_ptr<Computer> computer,
                             std::string tab_id, std::string user_id,
                             std::chrono::milliseconds every)
    : ws_(std::move(socket)),
      computer_(std::move(computer)),
      tab_id_(std::move(tab_id)),
      user_id_(std::move(user_id)),
      every_(every),
      pace_(ws_.get_executor()) {}

void ScreenSession::run(beast::http::request<beast::http::string_body> upgrade) {
  ws_.set_option(websocket::stream_base::timeout::suggested(beast::role_type::server));
  ws_.read_message_max(kMessageLimit);
  // The request goes into a shared pointer captured by the handler, so it outlives the
  // asynchronous accept.
  auto req = std::make_shared<beast::http::request<beast::http::string_body>>(std::move(upgrade));
  ws_.async_accept(*req, [self = shared_from_this(), req](beast::error_code ec) {
    if (ec) return;
    // watch is given a weak pointer, so the Computer does not keep the session alive. Without the
    // tab, closed() queues the closed message and then the socket closes.
    auto tab = self->computer_->watch(self->tab_id_, self->weak_from_this());
    if (!tab) {
      self->closed();
      return;
    }
    self->send_text(text_of({{"type", "tab"}, {"tab", *tab}}));
    self->read();
  });
}

void ScreenSession::read() {
  ws_.async_read(buffer_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
    if (ec) return self->end();
    // Parsing without exceptions turns bad JSON into a discarded value, which fails is_object. The
    // buffer is emptied so the next read starts fresh.
    auto message = Json::parse(beast::buffers_to_string(self->buffer_.data()), nullptr, false);
    self->buffer_.consume(self->buffer_.size());
    std::optional<std::string> error;
    if (!message.is_object()) {
      error = "Messages are JSON objects.";
    } else {
      error = self->computer_->command(self->tab_id_, self->user_id_, message);
    }
    // An error goes back to this viewer only. Reading continues either way, until a read error
    // calls end().
    if (error) self->send_text(text_of({{"type", "error"}, {"error", *error}}));
    self->read();
  });
}

void ScreenSession::frame(std::shared_ptr<const std::string> jpeg) {
  asio::post(ws_.get_executor(), [self = shared_from_this(), jpeg = std::move(jpeg)]() mutable {
    // Any frame not yet sent is replaced here, so only the newest one waits.
    self->next_frame_ = std::move(jpeg);
    self->pump();
  });
}

void ScreenSession::message(std::shared_ptr<const std::string> text) {
  asio::post(ws_.get_executor(), [self = shared_from_this(), text = std::move(text)]() mutable {
    self->send_text(std::move(text));
  });
}

void ScreenSession::closed() {
  asio::post(ws_.get_executor(), [self = shared_from_this()] {
    if (self->closing_) return;
    self->send_text(text_of({{"type", "closed"}}));
    self->closing_ = true;
    self->next_frame_.reset();
  });
}

void ScreenSession::send_text(std::shared_ptr<const std::string> text) {
  if (ended_ || closing_) return;
  texts_.push_back(std::move(text));
  pump();
}

void ScreenSession::pump() {
  if (ended_ || writing_) return;
  std::shared_ptr<const std::string> out;
  bool binary = false;
  if (!texts_.empty()) {
    out = std::move(texts_.front());
    texts_.pop_front();
  } else if (next_frame_ && !closing_) {
    const auto now = std::chrono::steady_clock::now();
    // With every_ at 500 ms and the last frame at t = 0, a frame at t = 200 sets the timer for t =
    // 500. Frames arriving meanwhile only replace next_frame_, because pacing_ blocks a second
    // timer. An every_ of 0 never waits, and last_frame_at_ starting at the clock's epoch lets the
    // first frame go at once.
    if (now - last_frame_at_ < every_) {
      // Too soon for this viewer: the newest frame waits until its time comes.
      if (!pacing_) {
        pacing_ = true;
        pace_.expires_at(last_frame_at_ + every_);
        pace_.async_wait([self = shared_from_this()](beast::error_code) {
          // The wait's error is ignored. After end() cancels the timer, pump returns at once
          // because ended_ is set.
          self->pacing_ = false;
          self->pump();
        });
      }
      return;
    }
    out = std::move(next_frame_);
    next_frame_.reset();
    last_frame_at_ = now;
    binary = true;
  } else {
    if (closing_) {
      // Closing is reached only once the texts are drained, so the closed message is written
      // before the close.
      ended_ = true;
      ws_.async_close(websocket::close_code::normal,
                      [self = shared_from_this()](beast::error_code) {});
      computer_->unwatch(tab_id_, this);
    }
    return;
  }
  writing_ = true;
  ws_.binary(binary);
  ws_.async_write(asio::buffer(*out),
                  [self = shared_from_this(), out](beast::error_code ec, std::size_t) {
                    self->writing_ = false;
                    if (ec) return self->end();
                    self->pump();
                  });
}

void ScreenSession::end() {
  // A second call does nothing, so both a failed read and a failed write may call this.
  if (ended_) return;
  ended_ = true;
  texts_.clear();
  next_frame_.reset();
  pace_.cancel();
  computer_->unwatch(tab_id_, this);
}

}  // namespace korvi::service::computers
