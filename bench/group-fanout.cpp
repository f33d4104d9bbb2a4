// Load client for a group turn's fan-out: N people each with one socket showing one group chat of
// ten bots, all receiving the reply to one message; or, for comparison, N sockets of one person
// showing the same one-to-one chat. Reports delivered frames per second, frame latency (from the
// service's `at` stamp to arrival) and frames lost or duplicated (from the per-turn `seq`).
// Usage: group-fanout PORT MODE PEOPLE PROMPT   (MODE: group or single)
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
#include <regex>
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

// Plain HTTP/1.1 calls over one kept-alive connection, for setting the scene up.
class Api {
 public:
  Api(asio::io_context& ioc, const tcp::endpoint& at) : stream_(ioc) { stream_.connect(at); }

  Json call(http::verb method, const std::string& target, const Json& body = nullptr,
            const std::string& token = "") {
    http::request<http::string_body> req{method, target, 11};
    req.set(http::field::host, "127.0.0.1");
    if (!token.empty()) req.set(http::field::authorization, "Bearer " + token);
    if (!body.is_null()) {
      req.set(http::field::content_type, "application/json");
      req.body() = body.dump();
    }
    req.prepare_payload();
    http::write(stream_, req);
    beast::flat_buffer buffer;
    http::response<http::string_body> res;
    http::read(stream_, buffer, res);
    auto answer = Json::parse(res.body(), nullptr, false);
    if (!answer.is_object() || !answer.value("success", false)) {
      throw std::runtime_error(target + ": " + res.body().substr(0, 300));
    }
    return answer["data"];
  }

 private:
  beast::tcp_stream stream_;
};

// Registers a person and confirms the mailed code; answers their access token and user id.
std::pair<std::string, std::string> sign_up(Api& api, const std::string& email) {
  api.call(http::verb::post, "/api/v1/auth/register",
           {{"name", "Person " + email.substr(0, email.find('@'))},
            {"email", email},
            {"password", "bench password 1"}});
  std::string code;
  for (const auto& mail : api.call(http::verb::get, "/dev/outbox")) {
    if (mail.value("to", "") != email) continue;
    std::smatch m;
    const auto subject = mail.value("subject", "");
    if (std::regex_search(subject, m, std::regex("([A-Z0-9]{4})-([A-Z0-9]{4})"))) {
      code = m[1].str() + m[2].str();
      break;
    }
  }
  auto verified =
      api.call(http::verb::post, "/api/v1/auth/verify-otp", {{"email", email}, {"code", code}});
  return {verified["access_token"], verified["user"]["id"]};
}

struct Totals {
  std::size_t sessions = 0, finished = 0, frames = 0, lost = 0, duplicated = 0, failed = 0;
  std::vector<std::int64_t> latencies;
  std::int64_t first_send = 0, last_done = 0;
};

// One socket showing the conversation: opens it, then follows whichever turn starts in it.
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
    if (type == "error" && !frame.contains("turn_id")) {
      std::cerr << "refused: " << frame.dump() << "\n";
      return fail("refused");
    }
    if (!frame.contains("seq")) return;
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
  std::string token_;
  Json address_;
  std::int64_t last_seq_ = -1;
  bool done_ = false;
};

double percentile(std::vector<std::int64_t>& values, double p) {
  if (values.empty()) return 0;
  const auto k = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1));
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(k), values.end());
  return static_cast<double>(values[k]) / 1000.0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::cerr << "usage: group-fanout PORT MODE PEOPLE PROMPT\n";
    return 2;
  }
  const tcp::endpoint at{asio::ip::make_address("127.0.0.1"),
                         static_cast<unsigned short>(std::stoi(argv[1]))};
  const std::string mode = argv[2], prompt = argv[4];
  const int people = std::stoi(argv[3]);
  asio::io_context ioc;
  Api api(ioc, at);

  // The scene: an owner with a paid team workspace and ten bots.
  const auto setup_started = std::chrono::steady_clock::now();
  const auto [owner, owner_id] = sign_up(api, "owner@bench.local");
  const std::string org = api.call(http::verb::post, "/api/v1/organizations",
                                   {{"name", "Bench"}, {"type", "TEAM"}}, owner)["id"];
  const std::string checkout = api.call(
      http::verb::post, "/api/v1/organizations/" + org + "/billing/checkout",
      {{"plan_id", "team-monthly"}, {"seats", people}, {"country", "US"}}, owner)["checkout_url"];
  {
    const auto path = checkout.substr(checkout.find('/', checkout.find("//") + 2)) + "/pay";
    http::request<http::string_body> req{http::verb::post, path, 11};
    req.set(http::field::host, "127.0.0.1");
    req.prepare_payload();
    beast::tcp_stream pay(ioc);
    pay.connect(at);
    http::write(pay, req);
    beast::flat_buffer buffer;
    http::response<http::string_body> res;
    http::read(pay, buffer, res);
  }
  Json bots = Json::array();
  for (int i = 0; i < 10; ++i) {
    bots.push_back(api.call(http::verb::post, "/api/v1/agents",
                            {{"org_id", org}, {"name", "Bot " + std::to_string(i)}}, owner)["id"]);
  }

  std::vector<std::pair<std::string, Json>> viewers;  // token and conversation address
  if (mode == "group") {
    std::vector<std::string> tokens = {owner};
    Json user_ids = Json::array();
    for (int i = 1; i < people; ++i) {
      const auto email = "p" + std::to_string(i) + "@bench.local";
      auto [token, user_id] = sign_up(api, email);
      const std::string invite =
          api.call(http::verb::post, "/api/v1/organizations/" + org + "/members",
                   {{"email", email}, {"role", "MEMBER"}}, owner)["id"];
      api.call(http::verb::post, "/api/v1/organizations/invites/" + invite + "/accept", nullptr,
               token);
      tokens.push_back(token);
      user_ids.push_back(user_id);
    }
    const std::string group = api.call(http::verb::post, "/api/v1/groups",
                                       {{"org_id", org},
                                        {"name", "Everyone"},
                                        {"bot_ids", bots},
                                        {"user_ids", user_ids},
                                        {"reply_mode", "LEAD"}},
                                       owner)["id"];
    for (const auto& token : tokens) viewers.emplace_back(token, Json{{"group_id", group}});
  } else {
    for (int i = 0; i < people; ++i) viewers.emplace_back(owner, Json{{"agent_id", bots[0]}});
  }
  const double setup_s =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - setup_started).count();

  Totals totals;
  std::vector<std::shared_ptr<Viewer>> sockets;
  for (const auto& [token, address] : viewers) {
    sockets.push_back(std::make_shared<Viewer>(ioc, totals, token, address));
    sockets.back()->start(at);
  }
  // Everyone shows the conversation before the message goes, so each gets the whole reply.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (totals.sessions + totals.failed < sockets.size() &&
         std::chrono::steady_clock::now() < deadline) {
    ioc.run_one_for(std::chrono::milliseconds(100));
  }
  totals.first_send = now_us();
  sockets.front()->send(prompt);
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(300);
  while (totals.finished + totals.failed < sockets.size() &&
         std::chrono::steady_clock::now() < end) {
    ioc.run_one_for(std::chrono::milliseconds(100));
  }
  const double seconds = static_cast<double>(totals.last_done - totals.first_send) / 1e6;
  std::printf("%s: %zu sockets (set up in %.1f s), in a session %zu, finished %zu, failed %zu\n",
              mode.c_str(), sockets.size(), setup_s, totals.sessions, totals.finished,
              totals.failed);
  std::printf("frames delivered %zu in %.2f s: %.0f frames/s\n", totals.frames, seconds,
              seconds > 0 ? static_cast<double>(totals.frames) / seconds : 0.0);
  std::printf("frame latency p50 %.2f ms, p99 %.2f ms\n", percentile(totals.latencies, 0.5),
              percentile(totals.latencies, 0.99));
  std::printf("lost %zu, duplicated %zu\n", totals.lost, totals.duplicated);
  return totals.lost == 0 && totals.duplicated == 0 && totals.failed == 0 ? 0 : 1;
}
