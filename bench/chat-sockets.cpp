// Load client for the chat socket: N sockets, each in its own conversation, all receiving a
// streamed reply at once. Reports delivered frames per second, frame latency (from the service's
// `at` stamp to arrival), and frames lost or duplicated (from the per-turn `seq`).
// Usage: chat-sockets PORT TOKEN ORG_ID SOCKETS PROMPT
#include <boost/beast/http.hpp>

#include "lib/chat-viewer.hpp"

namespace http = bench::beast::http;
using bench::Json;
using bench::asio::ip::tcp;

namespace {

// Adds one bot per socket over plain HTTP/1.1 on one kept-alive connection.
std::vector<std::string> make_bots(bench::asio::io_context& ioc, const tcp::endpoint& at,
                                   const std::string& token, const std::string& org, int count) {
  bench::beast::tcp_stream stream(ioc);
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
    bench::beast::flat_buffer buffer;
    http::response<http::string_body> res;
    http::read(stream, buffer, res);
    ids.push_back(Json::parse(res.body())["data"]["id"].get<std::string>());
  }
  return ids;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6) {
    std::cerr << "usage: chat-sockets PORT TOKEN ORG_ID SOCKETS PROMPT\n";
    return 2;
  }
  const tcp::endpoint at{bench::asio::ip::make_address("127.0.0.1"),
                         static_cast<unsigned short>(std::stoi(argv[1]))};
  const std::string token = argv[2], org = argv[3], prompt = argv[5];
  const int count = std::stoi(argv[4]);
  bench::asio::io_context ioc;
  const auto bots = make_bots(ioc, at, token, org, count);

  bench::Totals totals;
  std::vector<std::shared_ptr<bench::Viewer>> conversations;
  for (const auto& bot : bots) {
    conversations.push_back(
        std::make_shared<bench::Viewer>(ioc, totals, token, Json{{"agent_id", bot}}));
  }
  bench::run_viewers(ioc, at, totals, conversations, [&] {
    for (auto& c : conversations) c->send(prompt);
  });
  std::printf("sockets %d, in a session %zu, finished turns %zu, failed %zu\n", count,
              totals.sessions, totals.finished, totals.failed);
  return bench::report(totals);
}
