// The workspace's computer through the real service and a real Chromium: tabs a bot opens on
// pages this test serves, their screens, control and input, limits, turning off and crashes.
#include <gtest/gtest.h>
#include <poll.h>

#include <algorithm>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <csignal>
#include <fstream>
#include <functional>
#include <thread>

#include "support/chat_socket.hpp"
#include "support/flows.hpp"
#include "support/service_process.hpp"

namespace korvi::service::testing {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using namespace std::chrono_literals;

// Pages for the computer's browser: a button and a field that write into the title (so the test
// reads what the page saw through the tab's title), two plain colours, and a kept cookie.
std::string page_for(const std::string& path, const std::string& cookie,
                     std::vector<std::pair<std::string, std::string>>& headers) {
  // A click at (100,100) lands on the button, which covers 400 by 300 pixels from the top-left
  // corner. A click at (100,430) lands in the field, which spans y 400 to 460. Both write into
  // document.title, which the service reports back as the tab's title.
  if (path == "/a") {
    return "<title>Page A</title><body style='margin:0;background:#d00'>"
           "<button style='position:absolute;left:0;top:0;width:400px;height:300px' "
           "onclick=\"document.title='Clicked'\">Press</button>"
           "<input style='position:absolute;left:0;top:400px;width:400px;height:60px' "
           "oninput=\"document.title='Typed '+this.value\">";
  }
  // Page B's blue background differs from page A's red, so going from one to the other must change
  // the streamed pixels.
  if (path == "/b") return "<title>Page B</title><body style='background:#00d'>";
  // The cookie lasts an hour and covers the whole site. /show-cookie echoes the request's Cookie
  // header into the title, so a browser that kept it shows "Cookie kept=yes". Any other path, such
  // as /page3, gets the page titled "Other".
  if (path == "/set-cookie") {
    headers.emplace_back("Set-Cookie", "kept=yes; Max-Age=3600; Path=/");
    return "<title>Set</title>";
  }
  if (path == "/show-cookie") return "<title>Cookie " + cookie + "</title>";
  return "<title>Other</title>";
}

// A small web server on a free loopback port, answering one request per connection.
class TestSite {
 public:
  // Binding to port 0 lets the system choose a free port, which url() reads back. The acceptor is
  // bound in the initializer, before the serving thread starts.
  TestSite() : acceptor_(ioc_, {asio::ip::make_address("127.0.0.1"), 0}) {
    thread_ = std::thread([this] { serve(); });
  }
  // accept blocks, so setting stop_ alone would not end serve(). The throwaway connection wakes
  // accept, serve() sees stop_, leaves its loop and joins every worker before this join returns.
  ~TestSite() {
    stop_ = true;
    beast::error_code ignored;
    asio::ip::tcp::socket poke(ioc_);
    poke.connect(acceptor_.local_endpoint(), ignored);
    thread_.join();
  }
  TestSite(const TestSite&) = delete;
  TestSite& operator=(const TestSite&) = delete;
  TestSite(TestSite&&) = delete;
  TestSite& operator=(TestSite&&) = delete;

  // The port comes from the bound acceptor, so every URL points at this instance's own listener.
  std::string url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(acceptor_.local_endpoint().port()) + path;
  }

 private:
  // Failed accepts and the wake-up connection from the destructor are skipped, and stop_ is
  // checked again each round. Workers are joined only after the loop ends. Each worker finishes
  // after one reply or after the two-second wait in answer().
  void serve() {
    while (!stop_) {
      beast::error_code ec;
      asio::ip::tcp::socket socket(ioc_);
      acceptor_.accept(socket, ec);
      if (ec || stop_) continue;
      // The browser opens spare connections it may never use: each gets its own thread, and a
      // read that waits too long gives up.
      workers_.emplace_back([socket = std::move(socket)]() mutable { answer(socket); });
    }
    for (auto& worker : workers_) worker.join();
  }

  // poll waits at most 2000 ms for the first bytes, so an idle spare connection ends its thread
  // without blocking in http::read. The reply is HTTP/1.1 (the 11) with keep-alive off, so each
  // connection carries exactly one request. prepare_payload sets Content-Length from the body.
  static void answer(asio::ip::tcp::socket& socket) {
    pollfd ready{socket.native_handle(), POLLIN, 0};
    if (::poll(&ready, 1, 2000) != 1) return;
    beast::error_code ec;
    beast::flat_buffer buffer;
    http::request<http::string_body> req;
    http::read(socket, buffer, req, ec);
    if (ec) return;
    std::vector<std::pair<std::string, std::string>> headers;
    http::response<http::string_body> res{http::status::ok, 11};
    res.body() =
        page_for(std::string(req.target()), std::string(req[http::field::cookie]), headers);
    res.set(http::field::content_type, "text/html");
    // These are headers that page_for adds, such as Set-Cookie for /set-cookie.
    for (const auto& [name, value] : headers) res.set(name, value);
    res.keep_alive(false);
    res.prepare_payload();
    http::write(socket, res, ec);
  }

  asio::io_context ioc_;
  asio::ip::tcp::acceptor acceptor_;
  std::thread thread_;
  std::vector<std::thread> workers_;
  // stop_ is atomic because the destructor writes it on one thread while serve() reads it on
  // another.
  std::atomic<bool> stop_ = false;
};

// A screen socket: JPEG frames and JSON messages, read in the background of each wait.
class ScreenSocket {
 public:
  // The handshake carries the target path and its query, so a refused handshake throws
  // boost::system::system_error from the constructor. The access test relies on that throw.
  ScreenSocket(std::uint16_t port, const std::string& target) : ws_(ioc_) {
    ws_.next_layer().connect({asio::ip::make_address("127.0.0.1"), port});
    ws_.handshake("127.0.0.1", target);
  }
  ScreenSocket(const ScreenSocket&) = delete;
  ScreenSocket& operator=(const ScreenSocket&) = delete;
  ScreenSocket(ScreenSocket&&) = delete;
  ScreenSocket& operator=(ScreenSocket&&) = delete;
  // Only the TCP socket is closed, with no WebSocket close frame, and any error is ignored.
  ~ScreenSocket() {
    beast::error_code ignored;
    ws_.next_layer().close(ignored);
  }

  // Every outgoing message is a text frame holding the JSON dump.
  void send(const Json& message) {
    ws_.text(true);
    ws_.write(asio::buffer(message.dump()));
  }
  void input(const Json& event) { send({{"type", "input"}, {"input", event}}); }
  // A click is a left-button press and release at the same point, with one click and no modifiers.
  void click(int x, int y) {
    input({{"type", "mouse"},
           {"action", "down"},
           {"x", x},
           {"y", y},
           {"button", "left"},
           {"clicks", 1},
           {"modifiers", 0}});
    input({{"type", "mouse"},
           {"action", "up"},
           {"x", x},
           {"y", y},
           {"button", "left"},
           {"clicks", 1},
           {"modifiers", 0}});
  }

  /// Waits until `done` holds for what has arrived; false when `wait` ran out first.
  bool until(const std::function<bool()>& done, std::chrono::milliseconds wait = 10s) {
    // done is checked before any reading, so a condition that already holds returns true at once.
    // Each round arms a read if none is pending, then runs at most one handler or waits 100 ms.
    // restart is needed because run_one_for leaves the context stopped when it runs out of time or
    // work. A closed socket ends the wait with false.
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (!done()) {
      if (closed_ || std::chrono::steady_clock::now() > deadline) return false;
      read_more();
      ioc_.restart();
      ioc_.run_one_for(100ms);
    }
    return true;
  }
  /// Waits for a message of `type` matching `match`, keeping the rest.
  Json expect(const std::string& type, const std::function<bool(const Json&)>& match = nullptr,
              std::chrono::milliseconds wait = 10s) {
    // The search covers every message kept so far, oldest first, and nothing is removed. An old
    // match therefore satisfies a later call too, which is why the error loop clears messages. On
    // timeout a failure is recorded and a null Json comes back.
    Json found;
    until(
        [&] {
          for (const auto& m : messages) {
            if (m.value("type", "") == type && (!match || match(m))) {
              found = m;
              return true;
            }
          }
          return false;
        },
        wait);
    EXPECT_FALSE(found.is_null()) << "no " << type << " message; saw " << Json(messages).dump();
    return found;
  }

  std::vector<std::string> frames;
  std::vector<Json> messages;

 private:
  // reading_ keeps at most one async_read in flight. Binary messages are stored as screen frames;
  // text messages are parsed with exceptions off, so bad JSON becomes a discarded value instead of
  // a throw. The handler arms the next read itself, so reading continues for as long as until()
  // runs the context. Any read error marks the socket closed.
  void read_more() {
    if (reading_ || closed_) return;
    reading_ = true;
    ws_.async_read(buffer_, [this](beast::error_code ec, std::size_t) {
      reading_ = false;
      if (ec) {
        closed_ = true;
        return;
      }
      auto data = beast::buffers_to_string(buffer_.data());
      // Emptying the buffer makes the next message start from nothing instead of appending to this
      // one.
      buffer_.consume(buffer_.size());
      if (ws_.got_binary()) {
        frames.push_back(std::move(data));
      } else {
        messages.push_back(Json::parse(data, nullptr, false));
      }
      read_more();
    });
  }

  asio::io_context ioc_;
  beast::websocket::stream<asio::ip::tcp::socket> ws_;
  beast::flat_buffer buffer_;
  bool reading_ = false;
  bool closed_ = false;
};

// A JPEG starts with the start-of-image marker FF D8.
bool is_jpeg(const std::string& bytes) {
  return bytes.size() > 4 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
         static_cast<unsigned char>(bytes[1]) == 0xD8;
}

class ComputersTest : public ::testing::Test {
 protected:
  // Every service gets --bot-pace-ms 0 added to its flags. Members are initialised in declaration
  // order: the service before the client that needs its port, then owner, org and bot, each built
  // from the one before it.
  explicit ComputersTest(std::vector<std::string> flags = {})
      : service(with_pace(std::move(flags))) {}
  static std::vector<std::string> with_pace(std::vector<std::string> flags) {
    flags.insert(flags.end(), {"--bot-pace-ms", "0"});
    return flags;
  }

  ServiceProcess service;
  Client client{service.port()};
  Account owner = sign_up(client, "owner@example.com", "Olga Owner");
  std::string org = paid_workspace(client, owner, "Acme");
  std::string bot = create_bot(client, owner, org, "Ada", "Researcher");
  TestSite site;

  std::string path(const std::string& rest = "") const { return "/api/v1/computers/" + org + rest; }
  Json status() { return client.get(path(), owner.access_token).data(); }
  /// Polls the status until `done` holds for it; the last status either way.
  Json status_until(const std::function<bool(const Json&)>& done, std::chrono::seconds wait = 20s) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    Json now = status();
    while (!done(now) && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(100ms);
      now = status();
    }
    return now;
  }
  /// Asks the bot to browse `url` and waits for its turn to end.
  void browse(const std::string& url) {
    ChatSocket chat(service.port());
    chat.send({{"action", "message"}, {"agent_id", bot}, {"message", "/demo browse " + url}},
              owner.access_token);
    const auto turn = chat.expect("queued").value("turn_id", "");
    const auto frames = chat.turn(turn);
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.back().value("type", ""), "done") << Json(frames).dump();
    const auto opened = std::find_if(frames.begin(), frames.end(), [](const Json& f) {
      return f.value("type", "") == "tool_end" && f.value("tool", "") == "browser_open";
    });
    ASSERT_NE(opened, frames.end());
    EXPECT_EQ(opened->value("status", ""), "ok") << Json(frames).dump();
  }
  // The token rides in the query because this WebSocket handshake sends no Authorization header.
  std::string screen_target(const std::string& tab) const {
    return path("/tabs/" + tab + "/screen") + "?access_token=" + owner.access_token;
  }
};

TEST_F(ComputersTest, BotTabStreamsTheScreenAndTakesInputOnlyFromThePersonInControl) {
  // The computer is off until a bot's browse starts it.
  EXPECT_EQ(status()["state"], "off");
  browse(site.url("/a"));
  // Pages load asynchronously, so the test polls until the title shows that page A has loaded.
  auto now = status_until(
      [](const Json& s) { return !s["tabs"].empty() && s["tabs"][0]["title"] == "Page A"; });
  ASSERT_EQ(now["state"], "running") << now.dump();
  ASSERT_EQ(now["tabs"].size(), 1u) << now.dump();
  const auto tab = now["tabs"][0];
  EXPECT_EQ(tab["owner"], bot);
  EXPECT_EQ(tab["controller"], bot);
  EXPECT_EQ(tab["label"], "Ada");
  EXPECT_EQ(tab["url"], site.url("/a"));

  // The first message on a screen socket is a "tab" message that describes the watched tab.
  ScreenSocket screen(service.port(), screen_target(tab["id"]));
  EXPECT_EQ(screen.expect("tab")["tab"]["id"], tab["id"]);
  ASSERT_TRUE(screen.until([&] { return !screen.frames.empty(); }));
  EXPECT_TRUE(is_jpeg(screen.frames.front()));

  // Watching is not driving: clicks and addresses go nowhere until the person takes over.
  screen.click(100, 100);
  screen.send({{"type", "navigate"}, {"url", site.url("/b")}});
  // The pause gives any wrongly accepted click or navigation time to take effect before the title
  // is checked.
  std::this_thread::sleep_for(1500ms);
  EXPECT_EQ(status()["tabs"][0]["title"], "Page A");

  // After takeover the controller becomes "user", both on this socket and in the REST status.
  screen.send({{"type", "takeover"}});
  screen.expect("tab", [](const Json& m) { return m["tab"]["controller"] == "user"; });
  EXPECT_EQ(status()["tabs"][0]["controller"], "user");
  screen.click(100, 100);
  screen.expect("tab", [](const Json& m) { return m["tab"]["title"] == "Clicked"; });
  // This click focuses the field, so the text input that follows is typed into it and fires
  // oninput.
  screen.click(100, 430);
  screen.input({{"type", "text"}, {"text", "hello"}});
  screen.expect("tab", [](const Json& m) { return m["tab"]["title"] == "Typed hello"; });

  // A new address shows new pixels: the red page's last frame is followed by a different one.
  ASSERT_TRUE(screen.until([&] { return screen.frames.size() >= 2; }));
  const auto before = screen.frames.back();
  screen.send({{"type", "navigate"}, {"url", site.url("/b")}});
  screen.expect("tab", [](const Json& m) { return m["tab"]["title"] == "Page B"; });
  // Frames are compared byte for byte, so any change in the encoded picture counts as a new frame.
  EXPECT_TRUE(screen.until([&] { return screen.frames.back() != before; }));
  EXPECT_TRUE(is_jpeg(screen.frames.back()));

  // Releasing hands control back to the bot, named by its id.
  screen.send({{"type", "release"}});
  screen.expect("tab", [&](const Json& m) { return m["tab"]["controller"] == bot; });
}

TEST_F(ComputersTest, RefusesBadMessagesWithAClearError) {
  browse(site.url("/a"));
  const auto tab = status_until([](const Json& s) { return !s["tabs"].empty(); })["tabs"][0];
  ScreenSocket screen(service.port(), screen_target(tab["id"]));
  // Taking control first means every case below is judged on its content, as a message from the
  // person in control.
  screen.send({{"type", "takeover"}});
  // The 1 MiB paste is four times the 256 KB limit named in the expected error.
  const std::string paste(std::size_t{1024} * 1024, 'x');
  const std::vector<std::pair<Json, std::string>> cases = {
      {{{"type", "navigate"}, {"url", "javascript:alert(1)"}},
       "Only web addresses (http or https) can be opened."},
      {{{"type", "navigate"}, {"url", "file:///etc/passwd"}},
       "Only web addresses (http or https) can be opened."},
      {{{"type", "dance"}}, "Unknown message type."},
      {{{"type", "input"}, {"input", {{"type", "tilt"}}}}, "Unknown input type."},
      {{{"type", "input"},
        {"input", {{"type", "mouse"}, {"action", "down"}, {"x", 1281}, {"y", 10}}}},
       "That point is outside the screen."},
      {{{"type", "input"},
        {"input", {{"type", "wheel"}, {"x", 10}, {"y", -1}, {"dx", 0}, {"dy", 5}}}},
       "That point is outside the screen."},
      {{{"type", "input"}, {"input", {{"type", "text"}, {"text", paste}}}},
       "A paste holds at most 256 KB of text."},
  };
  for (const auto& [message, error] : cases) {
    // Old errors are cleared so each case must produce its own error message; otherwise expect
    // would match the previous one.
    screen.messages.clear();
    screen.send(message);
    EXPECT_EQ(screen.expect("error")["error"], error) << message.dump().substr(0, 200);
  }
  // The URL is unchanged, so neither refused navigation reached the browser.
  EXPECT_EQ(status()["tabs"][0]["url"], site.url("/a"));
}

TEST_F(ComputersTest, ABotKeepsFiveTabsAndClosingATabTellsItsViewers) {
  // Six browses to pages the site answers with "Other" leave five tabs, and the first tab opened
  // is the one gone.
  browse(site.url("/page1"));
  const auto first = status_until([](const Json& s) { return !s["tabs"].empty(); })["tabs"][0];
  for (int i = 2; i <= 6; ++i) browse(site.url("/page" + std::to_string(i)));
  const auto now = status();
  ASSERT_EQ(now["tabs"].size(), 5u) << now.dump();
  for (const auto& tab : now["tabs"]) EXPECT_NE(tab["id"], first["id"]);

  const auto id = now["tabs"][0]["id"].get<std::string>();
  ScreenSocket screen(service.port(), screen_target(id));
  screen.expect("tab");
  // Closing the tab over REST sends "closed" to its open viewers. A second close of the same id
  // gets TAB_NOT_FOUND.
  EXPECT_EQ(client.del(path("/tabs/" + id), owner.access_token).status, 200u);
  screen.expect("closed");
  EXPECT_EQ(client.del(path("/tabs/" + id), owner.access_token).code(), "TAB_NOT_FOUND");
}

TEST_F(ComputersTest, TurningOffKeepsSignInsAndACrashLeavesTheComputerOff) {
  // A tab opened through REST belongs to "user", not to a bot.
  auto made = client.post(path("/tabs"), {{"url", site.url("/set-cookie")}}, owner.access_token);
  ASSERT_EQ(made.status, 201u) << made.body;
  status_until([](const Json& s) { return !s["tabs"].empty() && s["tabs"][0]["title"] == "Set"; });
  // Turning off answers with state "off" and leaves no tabs, but the cookie survives in the
  // profile folder for the next start.
  EXPECT_EQ(client.del(path(), owner.access_token).data()["state"], "off");
  EXPECT_TRUE(status()["tabs"].empty());

  EXPECT_EQ(client.post(path(), Json(), owner.access_token).status, 200u);
  made = client.post(path("/tabs"), {{"url", site.url("/show-cookie")}}, owner.access_token);
  ASSERT_EQ(made.status, 201u) << made.body;
  auto shown =
      status_until([](const Json& s) { return !s["tabs"].empty() && s["tabs"][0]["title"] != ""; });
  EXPECT_EQ(shown["tabs"][0]["title"], "Cookie kept=yes") << shown.dump();
  EXPECT_EQ(shown["tabs"][0]["owner"], "user");

  // The browser dies from outside: the computer reads as off and starts again when asked.
  const auto profile = (service.data_dir() / "computers" / org / "profile").string();
  int killed = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    std::ifstream in(entry.path() / "cmdline");
    std::string cmdline((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (cmdline.find("--remote-debugging-pipe") == std::string::npos ||
        cmdline.find(profile) == std::string::npos) {
      continue;
    }
    ::kill(std::stoi(entry.path().filename().string()), SIGKILL);
    ++killed;
  }
  ASSERT_GT(killed, 0);
  EXPECT_EQ(status_until([](const Json& s) { return s["state"] == "off"; })["state"], "off");
  EXPECT_EQ(client.post(path(), Json(), owner.access_token).status, 200u);
  EXPECT_EQ(status_until([](const Json& s) { return s["state"] == "running"; })["state"],
            "running");
}

class IdleComputersTest : public ComputersTest {
 protected:
  // An idle limit of 800 ms is short enough for an unused bot tab to close well within
  // status_until's 20 seconds.
  IdleComputersTest() : ComputersTest({"--computer-idle-ms", "800"}) {}
};

TEST_F(IdleComputersTest, ABotsUnusedTabClosesByItself) {
  browse(site.url("/a"));
  const auto closed = status_until([](const Json& s) { return s["tabs"].empty(); });
  EXPECT_TRUE(closed["tabs"].empty()) << closed.dump();
  // The idle tab closes, but the computer itself keeps running.
  EXPECT_EQ(closed["state"], "running");
}

TEST(ComputersAccessTest, OutsidersAndSwitchedOffComputersAreRefused) {
  // With --no-computers, even a member of a paid workspace gets 503 COMPUTER_UNAVAILABLE.
  ServiceProcess off({"--no-computers"});
  Client off_client(off.port());
  auto someone = sign_up(off_client, "someone@example.com");
  auto their_org = paid_workspace(off_client, someone, "Off");
  const auto refused = off_client.get("/api/v1/computers/" + their_org, someone.access_token);
  EXPECT_EQ(refused.status, 503u);
  EXPECT_EQ(refused.code(), "COMPUTER_UNAVAILABLE");

  ServiceProcess on;
  Client client(on.port());
  auto owner = sign_up(client, "owner@example.com");
  auto stranger = sign_up(client, "stranger@example.com");
  auto org = paid_workspace(client, owner, "Acme");
  // A non-member gets 404, the same as a workspace that does not exist. A request without any
  // token gets 401.
  EXPECT_EQ(client.get("/api/v1/computers/" + org, stranger.access_token).status, 404u);
  EXPECT_EQ(client.get("/api/v1/computers/" + org).status, 401u);
  // Both an empty token and a stranger's token fail at the handshake, before any message can be
  // sent.
  for (const auto& token : {std::string(), stranger.access_token}) {
    std::string target = "/api/v1/computers/" + org;
    target += "/tabs/x/screen?access_token=" + token;
    EXPECT_THROW(ScreenSocket(on.port(), target), boost::system::system_error);
  }
  // A member watching a tab that does not exist is told it is closed.
  ScreenSocket none(
      on.port(), "/api/v1/computers/" + org + "/tabs/x/screen?access_token=" + owner.access_token);
  none.expect("closed");
}

}  // namespace
}  // namespace korvi::service::testing
