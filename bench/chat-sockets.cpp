// Load client for the chat socket: N sockets, each in its own conversation, all receiving a
// streamed reply at once. Reports delivered frames per second, frame latency (from the service's
// `at` stamp to arrival), and frames lost or duplicated (from the per-turn `seq`).
// Usage: chat-sockets PORT TOKEN ORG_ID SOCKETS PROMPT
// clang-format off
#include <utility>  // before Boost 1.74's asio, which uses std::exchange without including it
#include <boost/asio.hpp>
// clang-format on
#include <algorithm>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using Json = nlohmann::json;
using tcp = asio::ip::tcp;

namespace {

std::int64_t now_us() {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

struct Totals {
  std::size_t sessions = 0, finished = 0, frames = 0, lost = 0, duplicated = 0, failed = 0;
  std::vector<std::int64_t> latencies;
  std::int64_t first_send = 0, last_done = 0;
};

// One socket in one conversation: open, wait for the history, then send on cue and read the turn.
class Conversation : public std::enable_shared_from_this<Conversation> {
 public:
  Conversation(asio::io_context& ioc, Totals& totals, std::string token, std::string bot)
      : ws_(ioc), totals_(totals), token_(std::move(token)), bot_(std::move(bot)) {}

  void start(const tcp::endpoint& at) {
    ws_.next_layer().async_connect(at, [self = shared_from_this()](beast::error_code ec) {
      if (ec) return self->fail("connect");
      self->ws_.async_handshake("127.0.0.1", "/api/v1/chat/ws", [self](beast::error_code e) {
        if (e) return self->fail("handshake");
        self->write({{"action", "open"}, {"agent_id", self->bot_}, {"token", self->token_}});
        self->read();
      });
    });
  }

  void send(const std::string& prompt) {
    write({{"action", "message"}, {"agent_id", bot_}, {"message", prompt}, {"token", token_}});
  }

 private:
  void write(const Json& frame) {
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
    if (!frame.contains("seq")) return;
    if (frame.value("turn_id", "") != turn_) ++totals_.failed;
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
  std::string token_, bot_, turn_;
  std::int64_t last_seq_ = -1;
  bool done_ = false;
};

// Adds one bot per socket over plain HTTP/1.1 on one kept-alive connection.
std::vector<std::string> make_bots(asio::io_context& ioc, const tcp::endpoint& at,
                                   const std::string& token, const std::string& org, int count) {
  beast::tcp_stream stream(ioc);
  stream.connect(at);
  std::vector<std::string> ids;
  for (int i = 0; i < count; ++i) {
    http::request<http::string_body> req{http::verb::post, "/api/v1/agents", 11};
    req.set(http::field::host, "127.0.0.1");
    req.set(http::field::authorization, "Bearer " + token);
    req.set(http::field::content_type, "application/json");
    req.body() = Json{{"org_id", org}, {"name", "Bench " + std::to_string(i)}}.dump();
    req.prepare_payload();
    http::write(stream, req);
    beast::flat_buffer buffer;
    http::response<http::string_body> res;
    http::read(stream, buffer, res);
    ids.push_back(Json::parse(res.body())["data"]["id"].get<std::string>());
  }
  return ids;
}

double percentile(std::vector<std::int64_t>& values, double p) {
  if (values.empty()) return 0;
  const auto k = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1));
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(k), values.end());
  return static_cast<double>(values[k]) / 1000.0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6) {
    std::cerr << "usage: chat-sockets PORT TOKEN ORG_ID SOCKETS PROMPT\n";
    return 2;
  }
  const tcp::endpoint at{asio::ip::make_address("127.0.0.1"),
                         static_cast<unsigned short>(std::stoi(argv[1]))};
  const std::string token = argv[2], org = argv[3], prompt = argv[5];
  const int count = std::stoi(argv[4]);
  asio::io_context ioc;
  const auto bots = make_bots(ioc, at, token, org, count);

  Totals totals;
  std::vector<std::shared_ptr<Conversation>> conversations;
  for (const auto& bot : bots) {
    conversations.push_back(std::make_shared<Conversation>(ioc, totals, token, bot));
    conversations.back()->start(at);
  }
  // Everyone is in a conversation before the replies start, so they all stream at once.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (totals.sessions + totals.failed < conversations.size() &&
         std::chrono::steady_clock::now() < deadline) {
    ioc.run_one_for(std::chrono::milliseconds(100));
  }
  totals.first_send = now_us();
  for (auto& c : conversations) c->send(prompt);
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(300);
  while (totals.finished + totals.failed < conversations.size() &&
         std::chrono::steady_clock::now() < end) {
    ioc.run_one_for(std::chrono::milliseconds(100));
  }
  const double seconds = static_cast<double>(totals.last_done - totals.first_send) / 1e6;
  std::printf("sockets %d, in a session %zu, finished turns %zu, failed %zu\n", count,
              totals.sessions, totals.finished, totals.failed);
  std::printf("frames delivered %zu in %.2f s: %.0f frames/s\n", totals.frames, seconds,
              seconds > 0 ? static_cast<double>(totals.frames) / seconds : 0.0);
  std::printf("frame latency p50 %.2f ms, p99 %.2f ms\n", percentile(totals.latencies, 0.5),
              percentile(totals.latencies, 0.99));
  std::printf("lost %zu, duplicated %zu\n", totals.lost, totals.duplicated);
  return totals.lost == 0 && totals.duplicated == 0 && totals.failed == 0 ? 0 : 1;
}
