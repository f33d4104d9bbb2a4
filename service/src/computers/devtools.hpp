#pragma once

// clang-format off
// Boost 1.74's awaitable.hpp uses std::exchange without including <utility>.
#include <utility>
#include <boost/asio/async_result.hpp>
#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/associated_executor.hpp>
#include <boost/asio/posix/stream_descriptor.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/strand.hpp>
// clang-format on
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "korvi/common/file_descriptor.hpp"

namespace korvi::service::computers {

using Json = nlohmann::json;

/// A DevTools protocol client over the browser's pipe: commands out, answers and events in, each
/// message ended by a NUL byte. All its work runs on one strand; callbacks run there too.
class DevTools : public std::enable_shared_from_this<DevTools> {
 public:
  /// Gets the whole answer message: `result`, or `error` with its `message`.
  using Answer = std::function<void(const Json& message)>;
  using EventHandler = std::function<void(const Json& message)>;
  using ClosedHandler = std::function<void()>;

  DevTools(const boost::asio::any_io_executor& executor, FileDescriptor commands,
           FileDescriptor messages);

  /// Starts reading; `on_event` gets every message without an id, `on_closed` runs once when the
  /// pipe ends (the browser exited or crashed).
  void start(EventHandler on_event, ClosedHandler on_closed);

  /// Sends a command, for the target session `session` when not empty.
  void call(std::string method, Json params, std::string session = {}, Answer answer = {});

  /// The same, awaited: completes with the answer message on the caller's executor.
  template <typename Token>
  auto async_call(std::string method, Json params, std::string session, Token&& token) {
    return boost::asio::async_initiate<Token, void(Json)>(
        [this](auto handler, std::string&& m, Json&& p, std::string&& s) {
          auto shared = std::make_shared<decltype(handler)>(std::move(handler));
          call(std::move(m), std::move(p), std::move(s), [shared](const Json& message) {
            auto executor = boost::asio::get_associated_executor(*shared);
            boost::asio::post(executor, [shared, message] { (*shared)(message); });
          });
        },
        token, std::move(method), std::move(params), std::move(session));
  }

  /// Whether an answer message reports a failure.
  static bool failed(const Json& message) { return message.contains("error"); }

 private:
  void read();
  void write_next();
  void finish();

  boost::asio::strand<boost::asio::any_io_executor> strand_;
  boost::asio::posix::stream_descriptor out_;
  boost::asio::posix::stream_descriptor in_;
  std::string buffer_;
  std::deque<std::string> writes_;
  std::map<std::int64_t, Answer> pending_;
  std::int64_t next_id_ = 1;
  EventHandler on_event_;
  ClosedHandler on_closed_;
  bool closed_ = false;
};

}  // namespace korvi::service::computers
