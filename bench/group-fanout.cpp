// Load client for a group turn's fan-out: N people each with one socket showing one group chat of
// ten bots, all receiving the reply to one message; or, for comparison, N sockets of one person
// showing the same one-to-one chat. Reports delivered frames per second, frame latency (from the
// service's `at` stamp to arrival) and frames lost or duplicated (from the per-turn `seq`).
// Usage: group-fanout PORT MODE PEOPLE PROMPT   (MODE: group or single)
#include <boost/beast/http.hpp>
#include <regex>

#include "lib/chat-viewer.hpp"

namespace asio = bench::asio;
namespace beast = bench::beast;
namespace http = beast::http;
using bench::Json;
using tcp = asio::ip::tcp;

namespace {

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

  bench::Totals totals;
  std::vector<std::shared_ptr<bench::Viewer>> sockets;
  for (const auto& [token, address] : viewers) {
    sockets.push_back(std::make_shared<bench::Viewer>(ioc, totals, token, address));
  }
  bench::run_viewers(ioc, at, totals, sockets, [&] { sockets.front()->send(prompt); });
  std::printf("%s: %zu sockets (set up in %.1f s), in a session %zu, finished %zu, failed %zu\n",
              mode.c_str(), sockets.size(), setup_s, totals.sessions, totals.finished,
              totals.failed);
  return bench::report(totals);
}
