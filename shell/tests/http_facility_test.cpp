/*
 * Drives the http.* commands registered on a fake shell against a loopback server. The server's
 * routes answer fixed statuses, echo the request, set and read a cookie, hang, or trickle a body.
 * A request follows a fixed order. http.fetch checks the arguments and returns a request id
 * without sending anything. http.fetch_send sends the request and answers status, URL and headers.
 * http.fetch_read_body is then called until it answers done, after which the id is unknown.
 * http.fetch_cancel may come at any point, and the others then answer "Request cancelled"; the two
 * promises let routes tell the test when a hang began or whether the client dropped the
 * connection.
 */
#include "lib/http_facility.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <future>

#include "../../common/tests/loopback_http_server.hpp"
#include "fake_shell.hpp"
#include "korvi/common/base64.hpp"

namespace korvi {
namespace {

using korvi::testing::Connection;
using korvi::testing::http_answer;
using korvi::testing::LoopbackHttpServer;
using korvi::testing::ReceivedRequest;
using platform::Json;
using namespace std::chrono_literals;

// A header list as the page sends it: [[name, value], ...].
Json header_pairs(std::initializer_list<std::pair<std::string, Json>> pairs) {
  // Each pair becomes a two-element JSON array, the shape http.fetch expects for its headers
  // argument.
  Json list = Json::array();
  for (const auto& [name, value] : pairs) list.push_back(Json::array({name, value}));
  return list;
}

class HttpFacilityTest : public ::testing::Test {
 protected:
  // The server calls back into answer for every request. The facility is registered with empty
  // options, which the cookie test shows means no cookie file.
  HttpFacilityTest() : server_([this](const ReceivedRequest& r, Connection& c) { answer(r, c); }) {
    register_http_facility(shell, {});
  }

  // The routes of the test server.
  void answer(const ReceivedRequest& r, Connection& c) {
    if (r.target == "/empty") {
      c.send(http_answer(204, "No Content", ""));
    } else if (r.target == "/not-modified") {
      c.send(http_answer(304, "Not Modified", ""));
    } else if (r.target == "/echo") {
      // The echo body is the method, the x-trace header and the request body joined by spaces. The
      // Set-Cookie header lets the test check that cookies are withheld from the page.
      c.send(http_answer(200, "OK", r.method + " " + r.header("x-trace") + " " + r.body,
                         "Set-Cookie: sid=secret\r\nX-Kind: echo\r\n"));
    } else if (r.target == "/login") {
      c.send(http_answer(200, "OK", "", "Set-Cookie: sid=s3cret; Path=/\r\n"));
    } else if (r.target == "/whoami") {
      c.send(http_answer(200, "OK", r.header("cookie")));
    } else if (r.target == "/hang") {
      // Tells the test the request reached the server, then holds the connection without ever
      // answering.
      hang_started.set_value();
      c.wait_closed(10s);
    } else if (r.target == "/trickle") {
      // Announces 100 bytes but sends only five, then reports whether the client closed the
      // connection within ten seconds.
      c.send("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nfirst");
      closed_early.set_value(c.wait_closed(10s));
    } else {
      c.send(http_answer(404, "Not Found", "no route"));
    }
  }

  std::uint64_t fetch(const Json& args) {
    auto answer = shell.call("http.fetch", args);
    EXPECT_TRUE(answer.ok()) << args.dump() << ": " << answer.error().message;
    // A failed fetch answers id 0 after recording the failure, so later calls get an error instead
    // of reading a missing value.
    return answer.ok() ? (*answer)["rid"].get<std::uint64_t>() : 0;
  }
  std::uint64_t fetch_get(const std::string& path) {
    // A GET with no headers and a null body.
    return fetch({{"method", "GET"},
                  {"url", server_.url(path)},
                  {"headers", Json::array()},
                  {"body", nullptr}});
  }
  platform::CommandAnswer call(const char* command, std::uint64_t rid) {
    return shell.call(command, {{"rid", rid}});
  }

  testing::FakeShell shell;
  std::promise<void> hang_started;
  std::promise<bool> closed_early;
  // Declared last, so the server is built after the shell and promises and destroyed before them;
  // its routes never touch a destroyed promise.
  LoopbackHttpServer server_;
};

TEST_F(HttpFacilityTest, CommandsRunWhereTheyMust) {
  // Cancel must run at once so it can reach a send or body read still blocked on a worker, as the
  // cancel tests below need.
  EXPECT_EQ(shell.commands.at("http.fetch").runs, platform::CommandRuns::at_once);
  EXPECT_EQ(shell.commands.at("http.fetch_send").runs, platform::CommandRuns::on_worker);
  EXPECT_EQ(shell.commands.at("http.fetch_read_body").runs, platform::CommandRuns::on_worker);
  EXPECT_EQ(shell.commands.at("http.fetch_cancel").runs, platform::CommandRuns::at_once);
}

TEST_F(HttpFacilityTest, FetchesHeadThenBody) {
  // The lowercase method must be sent as POST, and the body travels as base64.
  const auto rid = fetch({{"method", "post"},
                          {"url", server_.url("/echo")},
                          {"headers", header_pairs({{"X-Trace", "t-1"}})},
                          {"body", base64_encode("payload")}});
  // Nothing reaches the server until http.fetch_send.
  EXPECT_TRUE(server_.requests().empty()) << "fetch must not send";
  auto head = call("http.fetch_send", rid);
  ASSERT_TRUE(head.ok()) << head.error().message;
  EXPECT_EQ((*head)["status"], 200);
  EXPECT_EQ((*head)["status_text"], "OK");
  EXPECT_EQ((*head)["url"], server_.url("/echo"));
  bool saw_kind = false;
  for (const auto& header : (*head)["headers"]) {
    EXPECT_NE(header[0], "Set-Cookie") << "cookies stay native";
    saw_kind = saw_kind || (header[0] == "X-Kind" && header[1] == "echo");
  }
  EXPECT_TRUE(saw_kind);

  std::string body;
  // Reads at most 100 chunks, decoding each from base64, until one says done.
  for (int i = 0; i < 100; ++i) {
    auto chunk = call("http.fetch_read_body", rid);
    ASSERT_TRUE(chunk.ok()) << chunk.error().message;
    body += *base64_decode((*chunk)["chunk"].get<std::string>());
    if ((*chunk)["done"] == true) break;
  }
  EXPECT_EQ(body, "POST t-1 payload");
  // Finished requests are forgotten.
  EXPECT_EQ(call("http.fetch_read_body", rid).error().message,
            "Unknown request " + std::to_string(rid));
}

TEST_F(HttpFacilityTest, StatusesWithoutBodyAnswerDoneAtOnce) {
  // 204 and 304 carry no body, so the first read already answers an empty chunk with done.
  for (const char* path : {"/empty", "/not-modified"}) {
    const auto rid = fetch_get(path);
    auto head = call("http.fetch_send", rid);
    ASSERT_TRUE(head.ok()) << head.error().message;
    auto chunk = call("http.fetch_read_body", rid);
    ASSERT_TRUE(chunk.ok()) << chunk.error().message;
    EXPECT_EQ(*chunk, (Json{{"chunk", ""}, {"done", true}})) << path;
  }
  // A 404 is still a successful send: the status is reported, not turned into an error.
  auto head = call("http.fetch_send", fetch_get("/missing"));
  ASSERT_TRUE(head.ok());
  EXPECT_EQ((*head)["status"], 404);
}

TEST_F(HttpFacilityTest, CancelBeforeSendingMakesLaterCallsFail) {
  const auto rid = fetch_get("/echo");
  ASSERT_TRUE(call("http.fetch_cancel", rid).ok());
  EXPECT_EQ(call("http.fetch_send", rid).error().message, "Request cancelled");
  EXPECT_EQ(call("http.fetch_read_body", rid).error().message, "Request cancelled");
  EXPECT_TRUE(call("http.fetch_cancel", rid).ok()) << "cancelling twice is harmless";
  // The cancelled request never reached the server.
  EXPECT_TRUE(server_.requests().empty());
}

TEST_F(HttpFacilityTest, CancelStopsARequestWaitingForItsHead) {
  const auto rid = fetch_get("/hang");
  // fetch_send blocks on the hanging route, so it runs on another thread while this one cancels.
  auto send = std::async(std::launch::async, [&] { return call("http.fetch_send", rid); });
  // Waits until the server holds the request, so the cancel hits a send in progress rather than
  // one not yet started.
  hang_started.get_future().wait();
  ASSERT_TRUE(call("http.fetch_cancel", rid).ok());
  auto head = send.get();
  ASSERT_FALSE(head.ok());
  EXPECT_EQ(head.error().message, "Request cancelled");
}

TEST_F(HttpFacilityTest, CancelStopsABodyBeingRead) {
  const auto rid = fetch_get("/trickle");
  ASSERT_TRUE(call("http.fetch_send", rid).ok());
  auto first = call("http.fetch_read_body", rid);
  ASSERT_TRUE(first.ok());
  EXPECT_EQ(*base64_decode((*first)["chunk"].get<std::string>()), "first");
  // This read blocks waiting for the 95 missing bytes, and the short sleep lets it start before
  // the cancel.
  auto next = std::async(std::launch::async, [&] { return call("http.fetch_read_body", rid); });
  std::this_thread::sleep_for(30ms);
  ASSERT_TRUE(call("http.fetch_cancel", rid).ok());
  EXPECT_EQ(next.get().error().message, "Request cancelled");
  // The route's promise is true only if the connection closed before its ten-second wait ran out.
  EXPECT_TRUE(closed_early.get_future().get()) << "the connection must be dropped";
}

TEST_F(HttpFacilityTest, RequestNumbersAreChecked) {
  EXPECT_EQ(call("http.fetch_send", 999).error().message, "Unknown request 999");
  EXPECT_EQ(call("http.fetch_cancel", 999).error().message, "Unknown request 999");
  // A missing, text, negative, zero or fractional id, or null arguments, is refused by each of the
  // three commands.
  for (const Json& args : {Json::object(), Json{{"rid", "1"}}, Json{{"rid", -1}}, Json{{"rid", 0}},
                           Json{{"rid", 1.5}}, Json(nullptr)}) {
    for (const char* command : {"http.fetch_send", "http.fetch_read_body", "http.fetch_cancel"}) {
      auto answer = shell.call(command, args);
      EXPECT_FALSE(answer.ok()) << command << " " << args.dump();
    }
  }
  const auto rid = fetch_get("/echo");
  // Reading before sending has its own error, distinct from an unknown id.
  EXPECT_EQ(call("http.fetch_read_body", rid).error().message, "The request was not sent");
  ASSERT_TRUE(call("http.fetch_send", rid).ok());
  EXPECT_EQ(call("http.fetch_send", rid).error().message,
            "Request " + std::to_string(rid) + " was already sent");
}

TEST_F(HttpFacilityTest, BadArgumentsAnswerTextsAndSendNothing) {
  const std::string ok_url = server_.url("/echo");
  // Each case must be refused by http.fetch with exactly its text. The rows cover argument types,
  // a method with a space, TRACE, and a header value carrying CR LF and a second header. They also
  // cover reserved header names, a body that isn't base64, a body on GET, and destinations the
  // allow-list refuses.
  const std::pair<Json, std::string> cases[] = {
      {Json::array(), "The arguments must be an object"},
      {Json{{"method", "GET"}}, "The argument 'url' must be text"},
      {Json{{"url", 42}}, "The argument 'url' must be text"},
      {Json{{"url", ok_url}, {"method", 7}}, "The argument 'method' must be text"},
      {Json{{"url", ok_url}, {"method", "GE T"}}, "Not an HTTP method: GE T"},
      {Json{{"url", ok_url}, {"method", "TRACE"}}, "The method TRACE is not allowed"},
      {Json{{"url", ok_url}, {"headers", "x"}},
       "The argument 'headers' must be a list of [name, value] pairs"},
      {Json{{"url", ok_url}, {"headers", header_pairs({{"A", 1}})}},
       "The argument 'headers' must be a list of [name, value] pairs"},
      {Json{{"url", ok_url}, {"headers", header_pairs({{"A", "b\r\nHost: evil"}})}},
       "Not a valid header: A"},
      {Json{{"url", ok_url}, {"headers", header_pairs({{"Bad Name", "v"}})}},
       "Not a valid header: Bad Name"},
      {Json{{"url", ok_url}, {"headers", header_pairs({{"Host", "evil.com"}})}},
       "The header Host can't be set"},
      {Json{{"url", ok_url}, {"headers", header_pairs({{"content-length", "1"}})}},
       "The header content-length can't be set"},
      {Json{{"url", ok_url}, {"method", "POST"}, {"body", 12}},
       "The argument 'body' must be base64 text or null"},
      {Json{{"url", ok_url}, {"method", "POST"}, {"body", "not base64!"}},
       "The argument 'body' is not valid base64"},
      {Json{{"url", ok_url}, {"body", "aGk="}}, "A GET request can't have a body"},
      {Json{{"url", "https://evil.com/steal"}}, "The HTTP facility may not reach https://evil.com"},
      {Json{{"url", "http://localhost@evil.com/"}},
       "The HTTP facility does not send user names or passwords in URLs"},
      {Json{{"url", "/api/v1/me"}}, "Not a valid URL: /api/v1/me"},
  };
  for (const auto& [args, text] : cases) {
    auto answer = shell.call("http.fetch", args);
    ASSERT_FALSE(answer.ok()) << args.dump();
    EXPECT_EQ(answer.error().message, text) << args.dump();
  }
  // No refused fetch may reach the server.
  EXPECT_TRUE(server_.requests().empty());
}

TEST_F(HttpFacilityTest, KeepsCookiesInTheConfiguredFile) {
  // The folder is named after the server's port.
  const auto dir =
      std::filesystem::temp_directory_path() / ("korvi-facility-" + std::to_string(server_.port()));
  std::filesystem::create_directories(dir);
  {
    // A second shell whose facility keeps cookies in a file inside that folder.
    testing::FakeShell with_cookies;
    register_http_facility(with_cookies, {(dir / ".cookies").string()});
    const auto run = [&](const std::string& path) {
      // Only the url is given, so the method, headers and body take the facility's defaults.
      auto rid = with_cookies.call("http.fetch", {{"url", server_.url(path)}});
      EXPECT_TRUE(rid.ok());
      const Json id = {{"rid", (*rid)["rid"]}};
      EXPECT_TRUE(with_cookies.call("http.fetch_send", id).ok());
      auto chunk = with_cookies.call("http.fetch_read_body", id);
      return chunk.ok() ? *base64_decode((*chunk)["chunk"].get<std::string>()) : "";
    };
    run("/login");
    // The cookie set by /login comes back on the next request to the same server.
    EXPECT_EQ(run("/whoami"), "sid=s3cret");
    // The facility without a cookie file sends none.
    const auto rid = fetch_get("/whoami");
    ASSERT_TRUE(call("http.fetch_send", rid).ok());
    // The chunk is base64 of the body, so an empty body compares equal to an empty text.
    EXPECT_EQ((*call("http.fetch_read_body", rid))["chunk"], "");
  }
  // The cookie file exists once the cookie-keeping shell has been destroyed at the end of the
  // block.
  EXPECT_TRUE(std::filesystem::exists(dir / ".cookies"));
  std::error_code ignored;
  // Removal errors are ignored so cleanup never fails the test.
  std::filesystem::remove_all(dir, ignored);
}

TEST_F(HttpFacilityTest, TransportFailuresAnswerTheirText) {
  std::uint16_t port = 0;
  {
    // The server is destroyed at the end of the block, leaving a port nothing listens on, so the
    // connection is refused.
    port = LoopbackHttpServer([](const ReceivedRequest&, Connection&) {}).port();
  }
  const auto refused = fetch({{"url", "http://127.0.0.1:" + std::to_string(port) + "/"}});
  auto head = call("http.fetch_send", refused);
  ASSERT_FALSE(head.ok());
  EXPECT_FALSE(head.error().message.empty());
  // A failed send also forgets the request.
  EXPECT_EQ(call("http.fetch_read_body", refused).error().message,
            "Unknown request " + std::to_string(refused));
}

}  // namespace
}  // namespace korvi
