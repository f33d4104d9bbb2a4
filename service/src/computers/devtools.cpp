/*
 * Runs a DevTools client over two pipes, with every step on one strand. call queues a NUL-ended
 * JSON command under a fresh id and keeps its answer callback; read hands each NUL-ended message
 * with an id to that callback and the rest to the event handler. Nothing is read until start sets
 * the handlers and begins reading. A failed read or write runs finish, which closes both pipes and
 * answers each pending call with an error.
 */
#include "computers/devtools.hpp"

#include <boost/asio/read_until.hpp>
#include <boost/asio/write.hpp>

namespace korvi::service::computers {

namespace asio = boost::asio;

namespace {

// Screencast frames are the largest messages, a few hundred kilobytes of base64; a message past
// this means the pipe is no longer speaking the protocol.
constexpr std::size_t kMessageLimit = std::size_t{64} * 1024 * 1024;

}  // namespace

DevTools::DevTools(const asio::any_io_executor& executor, FileDescriptor commands,
                   FileDescriptor messages)
    : strand_(asio::make_strand(executor)),
      out_(strand_, commands.release()),
      in_(strand_, messages.release()) {}

void DevTools::start(EventHandler on_event, ClosedHandler on_closed) {
  // Posted so the handlers are set on the strand, never racing a read; shared_from_this needs the
  // object to be owned by a shared_ptr already.
  asio::post(strand_, [self = shared_from_this(), on_event = std::move(on_event),
                       on_closed = std::move(on_closed)]() mutable {
    self->on_event_ = std::move(on_event);
    self->on_closed_ = std::move(on_closed);
    self->read();
  });
}

void DevTools::call(std::string method, Json params, std::string session, Answer answer) {
  asio::post(
      strand_, [self = shared_from_this(), method = std::move(method), params = std::move(params),
                session = std::move(session), answer = std::move(answer)]() mutable {
        if (self->closed_) {
          if (answer) answer(Json{{"error", {{"message", "The computer is off."}}}});
          return;
        }
        const auto id = self->next_id_++;
        Json message = {{"id", id}, {"method", std::move(method)}, {"params", std::move(params)}};
        if (!session.empty()) message["sessionId"] = std::move(session);
        if (answer) self->pending_.emplace(id, std::move(answer));
        self->writes_.push_back(message.dump() + '\0');
        // Only the call that finds the queue empty starts writing; write_next sends the rest in
        // order as each write completes, so messages never interleave on the pipe.
        if (self->writes_.size() == 1) self->write_next();
      });
}

void DevTools::write_next() {
  asio::async_write(out_, asio::buffer(writes_.front()),
                    [self = shared_from_this()](boost::system::error_code ec, std::size_t) {
                      if (ec) return self->finish();
                      self->writes_.pop_front();
                      if (!self->writes_.empty()) self->write_next();
                    });
}

void DevTools::read() {
  asio::async_read_until(
      in_, asio::dynamic_buffer(buffer_, kMessageLimit), '\0',
      [self = shared_from_this()](boost::system::error_code ec, std::size_t length) {
        if (ec) return self->finish();
        // length counts the NUL, so parsing stops before it and erase drops it too: for {"id":3}
        // then NUL, 8 bytes parse and 9 are erased. A parse error yields a discarded value, not an
        // exception, and is_object skips it.
        auto message = Json::parse(self->buffer_.begin(),
                                   self->buffer_.begin() + static_cast<std::ptrdiff_t>(length - 1),
                                   nullptr, false);
        self->buffer_.erase(0, length);
        if (message.is_object()) {
          if (auto id = message.find("id"); id != message.end() && id->is_number_integer()) {
            auto waiting = self->pending_.find(id->get<std::int64_t>());
            if (waiting != self->pending_.end()) {
              auto answer = std::move(waiting->second);
              self->pending_.erase(waiting);
              answer(message);
            }
          } else if (self->on_event_) {
            self->on_event_(message);
          }
        }
        self->read();
      });
}

void DevTools::finish() {
  if (closed_) return;
  closed_ = true;
  boost::system::error_code ignored;
  in_.close(ignored);
  out_.close(ignored);
  writes_.clear();
  const Json gone = {{"error", {{"message", "The computer is off."}}}};
  // Moved out first so pending_ is already empty while the error answers run.
  auto pending = std::move(pending_);
  pending_.clear();
  for (auto& [id, answer] : pending) answer(gone);
  if (on_closed_) on_closed_();
  on_event_ = nullptr;
  on_closed_ = nullptr;
}

}  // namespace korvi::service::computers
