// The computer's terminal through the real service: a real shell in its sandbox, its output, its
// size, what it may see and write, and that it ends with its socket or its computer.
#include <gtest/gtest.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/websocket.hpp>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "support/flows.hpp"
#include "support/service_process.hpp"

namespace korvi::service::testing {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
using namespace std::chrono_literals;

// A terminal socket: everything the shell wrote so far, read in the background of each wait.
class TerminalSocket {
 public:
  TerminalSocket(std::uint16_t port, const std::string& target) : ws_(ioc_) {
    ws_.next_layer().connect({asio::ip::make_address("127.0.0.1"), port});
    ws_.handshake("127.0.0.1", target);
  }
  TerminalSocket(const TerminalSocket&) = delete;
  TerminalSocket& operator=(const TerminalSocket&) = delete;
  TerminalSocket(TerminalSocket&&) = delete;
  TerminalSocket& operator=(TerminalSocket&&) = delete;
  ~TerminalSocket() { drop(); }

  void send(const Json& message) {
    ws_.text(true);
    ws_.write(asio::buffer(message.dump()));
  }
  void type(const std::string& line) { send({{"type", "input"}, {"data", line + "\r"}}); }
  void drop() {
    beast::error_code ignored;
    ws_.next_layer().close(ignored);
  }

  /// Waits until the output holds `text`; false when `wait` ran out or the socket closed first.
  bool until_output(const std::string& text, std::chrono::milliseconds wait = 10s) {
    return until([&] { return output.find(text) != std::string::npos; }, wait);
  }
  /// Waits until the service closes the socket.
  bool until_closed(std::chrono::milliseconds wait = 10s) {
    return until([&] { return closed; }, wait) || closed;
  }

  std::string output;
  bool closed = false;
  std::string close_reason;

 private:
  bool until(const std::function<bool()>& done, std::chrono::milliseconds wait) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (!done()) {
      if (closed || std::chrono::steady_clock::now() > deadline) return false;
      read_more();
      ioc_.restart();
      ioc_.run_one_for(100ms);
    }
    return true;
  }
  void read_more() {
    if (reading_ || closed) return;
    reading_ = true;
    ws_.async_read(buffer_, [this](beast::error_code ec, std::size_t) {
      reading_ = false;
      if (ec) {
        closed = true;
        close_reason = std::string(ws_.reason().reason);
        return;
      }
      output += beast::buffers_to_string(buffer_.data());
      buffer_.consume(buffer_.size());
      read_more();
    });
  }

  asio::io_context ioc_;
  beast::websocket::stream<asio::ip::tcp::socket> ws_;
  beast::flat_buffer buffer_;
  bool reading_ = false;
};

// The process ids whose command line holds every one of `parts` (NULs between arguments kept).
std::vector<int> processes_with(const std::vector<std::string>& parts) {
  std::vector<int> found;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const auto name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream in(entry.path() / "cmdline");
    const std::string cmdline((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
    if (std::all_of(parts.begin(), parts.end(), [&](const std::string& part) {
          return cmdline.find(part) != std::string::npos;
        })) {
      found.push_back(std::stoi(name));
    }
  }
  return found;
}

// Waits up to a few seconds for `done`; whether it came.
bool soon(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (!done() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(50ms);
  return done();
}

class TerminalTest : public ::testing::Test {
 protected:
  ServiceProcess service;
  Client client{service.port()};
  Account owner = sign_up(client, "owner@example.com", "Olga Owner");
  std::string org = paid_workspace(client, owner, "Acme");

  std::string target(const std::string& workspace, const std::string& token) const {
    return "/api/v1/computers/" + workspace + "/terminal?access_token=" + token;
  }
  std::filesystem::path folder(const std::string& workspace) const {
    return service.data_dir() / "computers" / workspace / "files";
  }
};

TEST_F(TerminalTest, RunsCommandsAtTheSizeTheViewerGives) {
  TerminalSocket terminal(service.port(), target(org, owner.access_token));
  terminal.send({{"type", "resize"}, {"cols", 97}, {"rows", 31}});
  // Quotes split the words, so only the command's output matches, never its echo.
  terminal.type("echo round'-'trip; stty size");
  EXPECT_TRUE(terminal.until_output("round-trip")) << terminal.output;
  EXPECT_TRUE(terminal.until_output("31 97")) << terminal.output;
  // Sizes beyond reason are clamped, not refused; unknown messages are passed over.
  terminal.send({{"type", "resize"}, {"cols", 0}, {"rows", 100000}});
  terminal.send({{"type", "dance"}});
  terminal.send({{"type", "input"}, {"data", 7}});
  terminal.type("stty size; pwd");
  EXPECT_TRUE(terminal.until_output("1000 2\r\n/home/computer")) << terminal.output;
  EXPECT_NE(client.get("/api/v1/computers/" + org, owner.access_token).data()["state"], "off");
}

TEST_F(TerminalTest, TheShellWritesOnlyInItsFolderAndSeesNoOtherWorkspace) {
  const auto other = paid_workspace(client, owner, "Other");
  std::filesystem::create_directories(folder(other));
  std::ofstream(folder(other) / "secret.txt") << "theirs";
  const auto data = service.data_dir().string();

  TerminalSocket terminal(service.port(), target(org, owner.access_token));
  terminal.type("cd / && ls -a /home /tmp && echo listed");
  ASSERT_TRUE(terminal.until_output("listed")) << terminal.output;
  terminal.type("test -e " + data + " && echo DATA'-'SEEN || echo DATA'-'HIDDEN");
  EXPECT_TRUE(terminal.until_output("DATA-HIDDEN")) << terminal.output;
  EXPECT_EQ(terminal.output.find("DATA-SEEN"), std::string::npos);
  terminal.type(
      "for p in /usr/x /etc/x /x /home/x; do touch $p 2>/dev/null && echo WRO'T'E $p; done;"
      " echo tried'-'all");
  ASSERT_TRUE(terminal.until_output("tried-all")) << terminal.output;
  EXPECT_EQ(terminal.output.find("WROTE"), std::string::npos) << terminal.output;
  // Nothing of the service is handed down: only the terminal (and bash's own copy of it).
  terminal.type("ls /proc/$$/fd | tr '\\n' ' '; echo fds'-'listed");
  EXPECT_TRUE(terminal.until_output("0 1 2 255 fds-listed")) << terminal.output;
  terminal.type("echo mine > ~/made.txt && mkdir -p ~/deep/er && echo wrote'-'home");
  ASSERT_TRUE(terminal.until_output("wrote-home")) << terminal.output;

  EXPECT_EQ(terminal.output.find("secret.txt"), std::string::npos);
  EXPECT_EQ(terminal.output.find(org), std::string::npos);
  std::ifstream made(folder(org) / "made.txt");
  std::string content;
  std::getline(made, content);
  EXPECT_EQ(content, "mine");
  EXPECT_TRUE(std::filesystem::is_directory(folder(org) / "deep" / "er"));
  EXPECT_FALSE(std::filesystem::exists(folder(other) / "made.txt"));
}

TEST_F(TerminalTest, AClosedSocketEndsTheShellAndAllItStartedLeavingNoZombie) {
  auto terminal = std::make_unique<TerminalSocket>(service.port(), target(org, owner.access_token));
  terminal->type("sleep 4242 & echo started'-'it");
  ASSERT_TRUE(terminal->until_output("started-it")) << terminal->output;
  // The sandbox is two processes: the one the service started and the first of its own.
  const auto sandboxes = processes_with({"bwrap", folder(org).string()});
  ASSERT_FALSE(sandboxes.empty());
  // The job says it started before it has become `sleep`.
  ASSERT_TRUE(soon([] { return !processes_with({"sleep", "4242"}).empty(); }));

  terminal->drop();
  // Gone means gone from the process table: a zombie would still have its /proc entry.
  const auto any_left = [&] {
    return !processes_with({"sleep", "4242"}).empty() ||
           std::any_of(sandboxes.begin(), sandboxes.end(), [](int pid) {
             return std::filesystem::exists("/proc/" + std::to_string(pid));
           });
  };
  EXPECT_TRUE(soon([&] { return !any_left(); }));
}

TEST_F(TerminalTest, TheSocketClosesWhenTheShellEndsOrTheComputerTurnsOff) {
  TerminalSocket exits(service.port(), target(org, owner.access_token));
  exits.type("exit");
  EXPECT_TRUE(exits.until_closed()) << exits.output;
  EXPECT_EQ(exits.close_reason, "The shell ended.");

  TerminalSocket running(service.port(), target(org, owner.access_token));
  running.type("echo up'-'now");
  ASSERT_TRUE(running.until_output("up-now")) << running.output;
  EXPECT_EQ(client.del("/api/v1/computers/" + org, owner.access_token).status, 200u);
  EXPECT_TRUE(running.until_closed()) << running.output;
  EXPECT_EQ(running.close_reason, "The computer was turned off.");
  EXPECT_TRUE(soon([&] { return processes_with({"bwrap", folder(org).string()}).empty(); }));
}

TEST_F(TerminalTest, OnlyOwnersAndAdminsOfTheWorkspaceGetATerminal) {
  auto member = sign_up(client, "member@example.com", "Max Member");
  auto stranger = sign_up(client, "stranger@example.com", "Sam Stranger");
  auto invited =
      client.post(org_path(org, "/members"), {{"email", member.email}}, owner.access_token).data();
  client.post("/api/v1/organizations/invites/" + invited["id"].get<std::string>() + "/accept",
              nullptr, member.access_token);
  for (const auto& token :
       {std::string(), std::string("nonsense"), stranger.access_token, member.access_token}) {
    EXPECT_THROW(TerminalSocket(service.port(), target(org, token)), boost::system::system_error)
        << token;
  }
  EXPECT_EQ(client.get("/api/v1/computers/" + org, member.access_token).status, 200u);
}

}  // namespace
}  // namespace korvi::service::testing
