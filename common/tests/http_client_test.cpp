/*
 * Tests the HTTP client against a loopback server whose handlers write raw answers, so each test
 * controls exactly what the client receives and can check what it sent through server.requests().
 * StreamingRequest gives the answer head first and the body in chunks, can be cancelled while
 * waiting for either, and reports refused connections and bodies cut short as errors. CookieStore
 * keeps cookies across requests and reopenings in a file of mode 0600. get returns any status,
 * follows redirects only when asked and limits the body size.
 */
#include "korvi/common/http_client.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>

#include "loopback_http_server.hpp"

namespace korvi::http {
namespace {

using korvi::testing::Connection;
using korvi::testing::http_answer;
using korvi::testing::LoopbackHttpServer;
using korvi::testing::ReceivedRequest;
using namespace std::chrono_literals;

// Reads chunks until one is marked done or one fails. The cap of 10000 reads keeps a client that
// never finishes from hanging the test.
std::string read_all(StreamingRequest& request) {
  std::string body;
  for (int i = 0; i < 10000; ++i) {
    auto chunk = request.read_chunk();
    EXPECT_TRUE(chunk.ok()) << chunk.error().message;
    if (!chunk.ok()) break;
    body += chunk->bytes;
    if (chunk->done) break;
  }
  return body;
}

// Returns the first value of a header with exactly this name, case included; "<absent>" tells a
// missing header apart from an empty one.
std::string header_of(const Headers& headers, const std::string& name) {
  for (const auto& [n, v] : headers) {
    if (n == name) return v;
  }
  return "<absent>";
}

// A directory that is removed with everything in it when the test ends.
struct TempDir {
  std::filesystem::path path;
  TempDir() {
    // mkdtemp replaces the XXXXXX in place, so it needs a writable buffer.
    std::string pattern = (std::filesystem::temp_directory_path() / "korvi-http-XXXXXX").string();
    path = ::mkdtemp(pattern.data());
  }
  ~TempDir() {
    // A finished transfer's thread may still be saving cookies for a moment.
    std::error_code error;
    for (int i = 0; i < 100; ++i) {
      // remove_all returns uintmax_t(-1) on error; this retries for about a second in 10 ms steps.
      if (std::filesystem::remove_all(path, error) != static_cast<std::uintmax_t>(-1)) return;
      std::this_thread::sleep_for(10ms);
    }
  }
  // The type can't be copied or moved, so only one object ever removes the directory.
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  TempDir(TempDir&&) = delete;
  TempDir& operator=(TempDir&&) = delete;
};

TEST(StreamingRequest, AnswersHeadThenBodyAndSendsWhatWasAsked) {
  LoopbackHttpServer server([](const ReceivedRequest&, Connection& c) {
    c.send(http_answer(201, "Created", "hello world", "X-Test: one\r\nX-Test: two\r\n"));
  });
  // The body is built with its length so the embedded NUL is sent.
  StreamingRequest request(
      {"PUT", server.url("/items?id=7"), {{"Authorization", "Bearer t"}}, std::string("a\0b", 3)},
      nullptr);
  auto head = request.wait_head();
  ASSERT_TRUE(head.ok()) << head.error().message;
  EXPECT_EQ(head->status, 201);
  EXPECT_EQ(head->status_text, "Created");
  EXPECT_EQ(head->url, server.url("/items?id=7"));
  int x_tests = 0;
  // Repeated headers stay separate entries in the head.
  for (const auto& [name, value] : head->headers) x_tests += name == "X-Test";
  EXPECT_EQ(x_tests, 2);
  EXPECT_EQ(read_all(request), "hello world");

  const auto received = server.requests();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].method, "PUT");
  EXPECT_EQ(received[0].target, "/items?id=7");
  EXPECT_EQ(received[0].body, std::string("a\0b", 3));
  EXPECT_EQ(received[0].header("authorization"), "Bearer t");
  // Neither a form content type nor "Expect: 100-continue" sneaks in.
  EXPECT_EQ(received[0].header("content-type"), "");
  EXPECT_EQ(received[0].header("expect"), "");
}

TEST(StreamingRequest, MethodsWithoutBodySendNone) {
  LoopbackHttpServer server(
      [](const ReceivedRequest&, Connection& c) { c.send(http_answer(200, "OK", "")); });
  for (const char* method : {"GET", "DELETE", "POST"}) {
    // With no body given, POST still sends Content-Length 0, as checked below.
    StreamingRequest request({method, server.url("/"), {}, std::nullopt}, nullptr);
    ASSERT_TRUE(request.wait_head().ok());
    EXPECT_EQ(read_all(request), "");
  }
  const auto received = server.requests();
  ASSERT_EQ(received.size(), 3u);
  EXPECT_EQ(received[1].method, "DELETE");
  EXPECT_EQ(received[2].method, "POST");
  EXPECT_EQ(received[2].header("content-length"), "0");
}

TEST(StreamingRequest, AnswersRedirectsAsTheyAreAndSkipsInterimAnswers) {
  LoopbackHttpServer server([&](const ReceivedRequest& r, Connection& c) {
    if (r.target == "/moved") {
      c.send(http_answer(302, "Found", "", "Location: /elsewhere\r\n"));
    } else {
      // An interim 103 answer comes before the final one; its Link header must not appear in the
      // returned head.
      c.send("HTTP/1.1 103 Early Hints\r\nLink: </a.css>\r\n\r\n");
      c.send(http_answer(200, "OK", "final", "X-Final: yes\r\n"));
    }
  });
  // The client does not follow the 302 and returns it as the head.
  StreamingRequest moved({"GET", server.url("/moved"), {}, std::nullopt}, nullptr);
  auto head = moved.wait_head();
  ASSERT_TRUE(head.ok());
  EXPECT_EQ(head->status, 302);
  EXPECT_EQ(header_of(head->headers, "Location"), "/elsewhere");

  StreamingRequest hinted({"GET", server.url("/hinted"), {}, std::nullopt}, nullptr);
  head = hinted.wait_head();
  ASSERT_TRUE(head.ok());
  EXPECT_EQ(head->status, 200);
  EXPECT_EQ(header_of(head->headers, "Link"), "<absent>");
  EXPECT_EQ(header_of(head->headers, "X-Final"), "yes");
  EXPECT_EQ(read_all(hinted), "final");
  EXPECT_EQ(server.requests().size(), 2u);
}

TEST(StreamingRequest, DeliversLargeBodiesToASlowReader) {
  // The size, 3 MiB plus 17 bytes, is compared at the end, so a lost or repeated chunk shows.
  const std::string big(3 * 1024 * 1024 + 17, 'x');
  LoopbackHttpServer server(
      [&](const ReceivedRequest&, Connection& c) { c.send(http_answer(200, "OK", big)); });
  StreamingRequest request({"GET", server.url("/big"), {}, std::nullopt}, nullptr);
  ASSERT_TRUE(request.wait_head().ok());
  std::this_thread::sleep_for(100ms);  // Let the transfer fill its buffer and wait.
  EXPECT_EQ(read_all(request).size(), big.size());
}

TEST(StreamingRequest, CancelStopsAWaitingHeadAndClosesTheConnection) {
  std::promise<bool> closed;
  LoopbackHttpServer server(
      [&](const ReceivedRequest&, Connection& c) { closed.set_value(c.wait_closed(10s)); });
  StreamingRequest request({"GET", server.url("/hang"), {}, std::nullopt}, nullptr);
  // wait_head runs on another thread so cancel can be called while it blocks.
  auto head = std::async(std::launch::async, [&] { return request.wait_head(); });
  while (server.requests().empty()) std::this_thread::sleep_for(5ms);
  // Cancel comes only once the server holds the request, so the client is waiting for the answer
  // rather than for the connection.
  request.cancel();
  auto answer = head.get();
  ASSERT_FALSE(answer.ok());
  EXPECT_EQ(answer.error().message, kCancelledText);
  EXPECT_TRUE(closed.get_future().get());
  // After a cancel, reading the body fails with the same message.
  EXPECT_EQ(request.read_chunk().error().message, kCancelledText);
}

TEST(StreamingRequest, CancelStopsABodyBeingRead) {
  std::promise<bool> closed;
  LoopbackHttpServer server([&](const ReceivedRequest&, Connection& c) {
    // The answer promises 100 bytes but sends 5, so the second read blocks.
    c.send("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nfirst");
    closed.set_value(c.wait_closed(10s));
  });
  StreamingRequest request({"GET", server.url("/slow"), {}, std::nullopt}, nullptr);
  ASSERT_TRUE(request.wait_head().ok());
  auto first = request.read_chunk();
  ASSERT_TRUE(first.ok());
  EXPECT_EQ(first->bytes, "first");
  EXPECT_FALSE(first->done);
  auto next = std::async(std::launch::async, [&] { return request.read_chunk(); });
  // Gives the second read time to start blocking before the cancel.
  std::this_thread::sleep_for(50ms);
  request.cancel();
  auto answer = next.get();
  ASSERT_FALSE(answer.ok());
  EXPECT_EQ(answer.error().message, kCancelledText);
  EXPECT_TRUE(closed.get_future().get());
}

TEST(StreamingRequest, ReportsTransportFailures) {
  // A port that was just free: nothing listens there.
  std::uint16_t port = 0;
  {
    // The temporary server is destroyed at the end of this statement, so its port was bound a
    // moment ago and is now closed.
    port = LoopbackHttpServer([](const ReceivedRequest&, Connection&) {}).port();
  }
  StreamingRequest refused(
      {"GET", "http://127.0.0.1:" + std::to_string(port) + "/", {}, std::nullopt}, nullptr);
  auto head = refused.wait_head();
  ASSERT_FALSE(head.ok());
  EXPECT_FALSE(head.error().message.empty());

  LoopbackHttpServer truncating([](const ReceivedRequest&, Connection& c) {
    c.send("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nshort");
  });
  StreamingRequest cut({"GET", truncating.url("/"), {}, std::nullopt}, nullptr);
  ASSERT_TRUE(cut.wait_head().ok());
  std::string received;
  // The loop below stops at the first error or done chunk. A cut body must end with the error,
  // after the five bytes that did arrive.
  Result<BodyChunk> chunk = BodyChunk{};
  while ((chunk = cut.read_chunk()).ok() && !chunk->done) received += chunk->bytes;
  EXPECT_FALSE(chunk.ok()) << "a cut body must not look complete";
  EXPECT_EQ(received, "short");
}

TEST(CookieStore, KeepsCookiesAcrossRequestsAndRestartsInAPrivateFile) {
  TempDir dir;
  const std::string file = (dir.path / ".cookies").string();
  // The file is created first with mode 0644, so the check below shows the store narrowing it to
  // 0600.
  std::ofstream(file) << "";
  ::chmod(file.c_str(), 0644);
  LoopbackHttpServer server([](const ReceivedRequest& r, Connection& c) {
    if (r.target == "/login") {
      c.send(http_answer(200, "OK", "", "Set-Cookie: sid=abc123; Path=/; Max-Age=3600\r\n"));
    } else {
      // Any other target answers with the Cookie header the client sent.
      c.send(http_answer(200, "OK", r.header("cookie")));
    }
  });
  {
    auto store = CookieStore::open(file);
    ASSERT_TRUE(store.ok()) << store.error().message;
    StreamingRequest login({"POST", server.url("/login"), {}, std::nullopt}, *store);
    ASSERT_TRUE(login.wait_head().ok());
    read_all(login);
    StreamingRequest echo({"GET", server.url("/echo"), {}, std::nullopt}, *store);
    ASSERT_TRUE(echo.wait_head().ok());
    EXPECT_EQ(read_all(echo), "sid=abc123");
    // Written after each request, not only at exit.
    std::stringstream saved;
    saved << std::ifstream(file).rdbuf();
    EXPECT_NE(saved.str().find("abc123"), std::string::npos);
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
  }
  // A fresh store must read the cookie back from the file.
  auto reopened = CookieStore::open(file);
  ASSERT_TRUE(reopened.ok());
  StreamingRequest echo({"GET", server.url("/echo"), {}, std::nullopt}, *reopened);
  ASSERT_TRUE(echo.wait_head().ok());
  EXPECT_EQ(read_all(echo), "sid=abc123");
}

TEST(CookieStore, FailsWhenTheFileCannotBeCreated) {
  // The parent directories do not exist, so the file can't be created.
  auto store = CookieStore::open("/nonexistent-dir/for-sure/.cookies");
  ASSERT_FALSE(store.ok());
  EXPECT_NE(store.error().message.find("cookie file"), std::string::npos);
}

TEST(Get, AnswersAnyStatusAndLimitsTheBody) {
  LoopbackHttpServer server([](const ReceivedRequest& r, Connection& c) {
    if (r.target == "/feed") {
      c.send(
          http_answer(200, "OK", R"({"version":"0.13.0"})", "Content-Type: application/json\r\n"));
    } else if (r.target == "/big") {
      c.send(http_answer(200, "OK", std::string(5000, 'x')));
    } else if (r.target == "/moved") {
      c.send(http_answer(301, "Moved", "", "Location: /feed\r\n"));
    } else {
      c.send(http_answer(404, "Not Found", "nope"));
    }
  });
  auto feed = get(server.url("/feed"));
  ASSERT_TRUE(feed.ok()) << feed.error().message;
  EXPECT_EQ(feed->status, 200);
  EXPECT_EQ(feed->body, "{\"version\":\"0.13.0\"}");
  EXPECT_EQ(header_of(feed->headers, "Content-Type"), "application/json");

  auto missing = get(server.url("/missing"));
  ASSERT_TRUE(missing.ok());
  EXPECT_EQ(missing->status, 404);

  // Without options a redirect comes back as is.
  EXPECT_EQ(get(server.url("/moved"))->status, 301);
  GetOptions follow;
  follow.follow_redirects = true;
  EXPECT_EQ(get(server.url("/moved"), follow)->body, "{\"version\":\"0.13.0\"}");

  GetOptions small;
  // A 5000-byte body against a 1000-byte limit is an error, not a truncated body.
  small.max_body = 1000;
  auto big = get(server.url("/big"), small);
  ASSERT_FALSE(big.ok());
  EXPECT_NE(big.error().message.find("larger than 1000 bytes"), std::string::npos);

  // A file URL is refused.
  EXPECT_FALSE(get("file:///etc/passwd").ok());
}

}  // namespace
}  // namespace korvi::http
