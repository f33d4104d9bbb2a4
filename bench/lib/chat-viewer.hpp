// The chat socket's load-client side shared by the socket benchmarks: a socket that opens one
// conversation and follows the turn that streams in it, the totals every socket adds to, and the
// run that opens them all, sends, waits and prints delivered frames, latency and losses.
#pragma once

// clang-format off
#include <utility>  // before Boost 1.74's asio, which uses std::exchange without including it
#include <boost/asio.hpp>
// clang-format on
#include <algorithm>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <cstdio>
#include <functional>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace bench {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using Json = nlohmann::json;
using tcp = asio::ip::tcp;

inline std::int64_t now_us() {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

struct Totals {
  std::size_t sessions = 0, finished = 0, frames = 0, lost = 0, duplicated = 0, failed = 0;
  std::vector<std::int64_t> latencies;
  std::int64_t first_send = 0, last_done = 0;
};

// One socket showing a conversation (its address: `agent_id` or `group_id`): opens it, then
// follows the turn that streams in it, counting latency from the service's `at` stamp and frames
// lost or doubled from the per-turn `seq`.
class Viewer : public std::enable_shared_from_this<Viewer> {
 public:
  Viewer(asio::io_context& ioc, Totals& totals, std::string token, Json address)
      : ws_(ioc), totals_(totals), token_(std::move(token)), address_(std::move(address)) {}

  void start(const tcp::endpoint& at) {
    ws_.next_layer().async_connect(at, [self = shared_from_this()](beast::error_code ec) {
      if (ec) return self->fail("connect");
      self->ws_.async_handshake("127.0.0.1", "/api/v1/chat/ws", [self](beast::error_code e) {
        if (e) return self->fail("handshake");
        Json open = self->address_;
        open["action"] = "open";
        self->write(open);
        self->read();
      });
    });
  }

  void send(const std::string& prompt) {
    Json message = address_;
    message["action"] = "message";
    message["message"] = prompt;
    write(message);
  }

 private:
  void write(Json frame) {
    frame["token"] = token_;
    auto text = std::make_shared<std::string>(frame.dump());
    ws_.async_write(asio::buffer(*text),
                    [self = shared_from_this(), text](beast::error_code ec, std::size_t) {
                      if (ec) self->fail("write");
                    });
  }

  void read() {
    ws_.async_read(buffer_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
      if (ec) return self->fail("read");
      self->on_frame(Json::parse(beast::buffers_to_string(self->buffer_.data()), nullptr, false));
      self->buffer_.consume(self->buffer_.size());
      if (!self->done_) self->read();
    });
  }

  void on_frame(const Json& frame) {
    const auto arrived = now_us();
    const auto type = frame.value("type", "");
    if (type == "session") {
      ++totals_.sessions;
      return;
    }
    if (type == "queued") {
      turn_ = frame.value("turn_id", "");
      return;
    }
    if (type == "error" && !frame.contains("turn_id")) {
      std::cerr << "refused: " << frame.dump() << "\n";
      return fail("refused");
    }
    if (!frame.contains("seq")) return;
    // The sender knows its turn from `queued`; a frame of another turn is a mix-up.
    if (!turn_.empty() && frame.value("turn_id", "") != turn_) ++totals_.failed;
    ++totals_.frames;
    totals_.latencies.push_back(arrived - frame.value("at", std::int64_t{0}));
    const auto seq = frame.value("seq", std::int64_t{-1});
    if (seq <= last_seq_) {
      ++totals_.duplicated;
    } else {
      totals_.lost += static_cast<std::size_t>(seq - last_seq_ - 1);
      last_seq_ = seq;
    }
    if (type == "done" || type == "error") {
      done_ = true;
      ++totals_.finished;
      totals_.last_done = std::max(totals_.last_done, arrived);
      beast::error_code ignored;
      ws_.next_layer().close(ignored);
    }
  }

  void fail(const char* what) {
    if (done_) return;
    done_ = true;
    ++totals_.failed;
    std::cerr << "socket failed at " << what << "\n";
  }

  websocket::stream<tcp::socket> ws_;
  beast::flat_buffer buffer_;
  Totals& totals_;
  std::string token_, turn_;
  Json address_;
  std::int64_t last_seq_ = -1;
  bool done_ = false;
};

inline double percentile(std::vector<std::int64_t>& values, double p) {
  if (values.empty()) return 0;
  const auto k = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1));
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(k), values.end());
  return static_cast<double>(values[k]) / 1000.0;
}

// Opens every viewer and waits until each shows its conversation, so every reply starts with all
// of them watching; then `send` sends, and the run waits for every turn to end.
inline void run_viewers(asio::io_context& ioc, const tcp::endpoint& at, Totals& totals,
                        const std::vector<std::shared_ptr<Viewer>>& viewers,
                        const std::function<void()>& send) {
  for (const auto& v : viewers) v->start(at);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (totals.sessions + totals.failed < viewers.size() &&
         std::chrono::steady_clock::now() < deadline) {
    ioc.run_one_for(std::chrono::milliseconds(100));
  }
  totals.first_send = now_us();
  send();
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(300);
  while (totals.finished + totals.failed < viewers.size() &&
         std::chrono::steady_clock::now() < end) {
    ioc.run_one_for(std::chrono::milliseconds(100));
  }
}

// Prints the figures after the first line the caller printed; answers the exit status: 0 when
// nothing was lost, doubled or failed.
inline int report(Totals& totals) {
  const double seconds = static_cast<double>(totals.last_done - totals.first_send) / 1e6;
  std::printf("frames delivered %zu in %.2f s: %.0f frames/s\n", totals.frames, seconds,
              seconds > 0 ? static_cast<double>(totals.frames) / seconds : 0.0);
  std::printf("frame latency p50 %.2f ms, p99 %.2f ms\n", percentile(totals.latencies, 0.5),
              percentile(totals.latencies, 0.99));
  std::printf("lost %zu, duplicated %zu\n", totals.lost, totals.duplicated);
  return totals.lost == 0 && totals.duplicated == 0 && totals.failed == 0 ? 0 : 1;
}

}  // namespace bench
