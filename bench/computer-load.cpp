// Load client for a workspace's computer. Screens: frames per second delivered to 1 and to 8
// viewers of one animated tab (all served by one screencast), the service's and Chromium's CPU
// meanwhile, the time from a click that changes the page's colour to the first frame showing it,
// and the memory of the Chromium tree with 1 and with 5 tabs. Terminal: the throughput of
// `yes | head -c 50M` through the terminal socket against the same command on a local terminal.
// Usage: computer-load PORT SERVICE_PID DATA_DIR SITE_BASE
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <boost/beast/http.hpp>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include "lib/chat-viewer.hpp"

namespace asio = bench::asio;
namespace beast = bench::beast;
namespace websocket = bench::websocket;
namespace http = beast::http;
using bench::Json;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

namespace {

// The raw outcome of one request: the numeric status and the body text, returned whatever the
// status is, since `request` checks neither and `call` checks only the body.
struct Answer {
  unsigned status = 0;
  std::string body;
};

// Plain HTTP/1.1 calls, each on its own connection, for setting the scene up.
Answer request(const tcp::endpoint& at, http::verb method, const std::string& target,
               const std::string& body = "", const std::string& token = "",
               const std::string& type = "application/json") {
  // Each call builds its own io_context and connection, so setup calls share no state; the stream
  // closes when it goes out of scope at the return.
  asio::io_context ioc;
  beast::tcp_stream stream(ioc);
  stream.connect(at);
  http::request<http::string_body> req{method, target, 11};
  req.set(http::field::host, "127.0.0.1");
  // An empty token sends no Authorization header, and an empty body sends no Content-Type, so the
  // `/pay` post at the end of `paid_owner` carries no Content-Type even though it passes one.
  if (!token.empty()) req.set(http::field::authorization, "Bearer " + token);
  if (!body.empty()) req.set(http::field::content_type, type);
  req.body() = body;
  // `prepare_payload` sets Content-Length from the body, which is 0 for an empty body.
  req.prepare_payload();
  http::write(stream, req);
  beast::flat_buffer buffer;
  http::response<http::string_body> res;
  http::read(stream, buffer, res);
  return {res.result_int(), res.body()};
}

// Parses without throwing (the `false` argument yields a discarded value), so a body that is not
// JSON and an answer with `success` false both end in the same runtime_error; otherwise answers
// only the `data` member.
Json call(const tcp::endpoint& at, http::verb method, const std::string& target,
          const Json& body = nullptr, const std::string& token = "") {
  // A null Json body becomes an empty string, which `request` sends with no Content-Type.
  const auto res = request(at, method, target, body.is_null() ? "" : body.dump(), token);
  auto answer = Json::parse(res.body, nullptr, false);
  if (!answer.is_object() || !answer.value("success", false)) {
    throw std::runtime_error(target + ": " + res.body.substr(0, 300));
  }
  return answer["data"];
}

std::string path_of(const std::string& url) {
  const auto slash = url.find('/', url.find("://") + 3);
  return url.substr(slash);
}

// A signed-up owner of a paid team workspace: their token and the workspace's id.
std::pair<std::string, std::string> paid_owner(const tcp::endpoint& at) {
  const std::string email = "owner@example.com";
  call(at, http::verb::post, "/api/v1/auth/register",
       {{"name", "Bench Owner"}, {"email", email}, {"password", "bench password 1"}});
  std::string code;
  // The code is taken from a subject holding two groups of four capital letters or digits joined
  // by a hyphen, and is sent without the hyphen: "AB12-CD34" becomes "AB12CD34". The loop does not
  // stop at a match, so the last matching mail wins.
  for (const auto& mail : call(at, http::verb::get, "/dev/outbox")) {
    std::smatch m;
    const auto subject = mail.value("subject", "");
    if (mail.value("to", "") == email &&
        std::regex_search(subject, m, std::regex("([A-Z0-9]{4})-([A-Z0-9]{4})"))) {
      code = m[1].str() + m[2].str();
    }
  }
  const auto token = call(at, http::verb::post, "/api/v1/auth/verify-otp",
                          {{"email", email}, {"code", code}})["access_token"]
                         .get<std::string>();
  const auto org = call(at, http::verb::post, "/api/v1/organizations",
                        {{"name", "Bench"}, {"type", "TEAM"}}, token)["id"]
                       .get<std::string>();
  // Three seats on the monthly team plan; the answer's `checkout_url` leads to the page paid for
  // next.
  const auto checkout =
      call(at, http::verb::post, "/api/v1/organizations/" + org + "/billing/checkout",
           {{"plan_id", "team-monthly"}, {"seats", 3}, {"country", "US"}}, token);
  const auto page = path_of(checkout["checkout_url"].get<std::string>());
  // Both answers are ignored, and neither request carries a token.
  request(at, http::verb::get, page);
  request(at, http::verb::post, page + "/pay", "", "", "application/x-www-form-urlencoded");
  return {token, org};
}

// Clock ticks of CPU used by the processes whose ids `pick` accepts (user and system time).
std::int64_t cpu_ticks(const std::function<bool(int pid, int group)>& pick) {
  std::int64_t ticks = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const auto name = entry.path().filename().string();
    // Only numeric entries of /proc are processes; others such as "self" are skipped.
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream in(entry.path() / "stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The last ')' ends the command name, which may itself hold spaces or parentheses; `close + 2`
    // skips ") ". A process that exits before its stat is read yields an empty string, which has
    // no ')' and is skipped.
    const auto close = stat.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream rest(stat.substr(close + 2));
    std::vector<std::string> fields{std::istream_iterator<std::string>(rest), {}};
    // After the name: state, ppid, pgrp, ... utime is the 12th, stime the 13th.
    if (fields.size() < 13 || !pick(std::stoi(name), std::stoi(fields[2]))) continue;
    ticks += std::stoll(fields[11]) + std::stoll(fields[12]);
  }
  return ticks;
}

// The browser of the computer whose profile lies in `data_dir`.
int browser_pid(const std::string& data_dir) {
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    std::ifstream in(entry.path() / "cmdline");
    // Arguments in cmdline are separated by NUL bytes, and `find` searches across them. Answers
    // the first matching pid, or -1 when nothing matches.
    std::string cmdline((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (cmdline.find("--remote-debugging-pipe") != std::string::npos &&
        cmdline.find(data_dir) != std::string::npos) {
      return std::stoi(entry.path().filename().string());
    }
  }
  return -1;
}

// The proportional memory of the browser's process group, in MiB.
double tree_pss_mib(int group) {
  double kib = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const auto name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    if (::getpgid(std::stoi(name)) != group) continue;
    std::ifstream in(entry.path() / "smaps_rollup");
    std::string line;
    while (std::getline(in, line)) {
      // The prefix test keeps "Pss:" and skips "Pss_Anon:" and similar lines; `stod` skips the
      // leading spaces and stops at " kB", so "Pss:   2048 kB" adds 2048 KiB.
      if (line.rfind("Pss:", 0) == 0) kib += std::stod(line.substr(4));
    }
  }
  return kib / 1024;
}

double percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[static_cast<std::size_t>(p * static_cast<double>(values.size() - 1))];
}

// One screen socket counting what arrives.
class Screen {
 public:
  // Connects and handshakes synchronously, then queues the first read; frames are counted only
  // while the caller runs `ioc`.
  Screen(asio::io_context& ioc, const tcp::endpoint& at, const std::string& target) : ws_(ioc) {
    ws_.next_layer().connect(at);
    ws_.handshake("127.0.0.1", target);
    read();
  }
  // Writes synchronously while the read stays queued.
  void send(const Json& message) {
    ws_.text(true);
    ws_.write(asio::buffer(message.dump()));
  }

  std::size_t frames() const { return frames_; }
  void reset_count() { frames_ = 0; }
  const std::string& last_frame() const { return last_frame_; }
  Clock::time_point last_at() const { return last_at_; }

 private:
  // Stops for good on the first error. Only binary messages count as frames and are kept; text
  // messages are discarded. Consuming the whole buffer makes `last_frame_` hold exactly one
  // message.
  void read() {
    ws_.async_read(buffer_, [this](beast::error_code ec, std::size_t) {
      if (ec) return;
      if (ws_.got_binary()) {
        ++frames_;
        last_frame_ = beast::buffers_to_string(buffer_.data());
        last_at_ = Clock::now();
      }
      buffer_.consume(buffer_.size());
      read();
    });
  }

  websocket::stream<tcp::socket> ws_;
  beast::flat_buffer buffer_;
  std::size_t frames_ = 0;
  std::string last_frame_;
  Clock::time_point last_at_;
};

// `run_one_for` leaves the context stopped whenever it runs out of work, so `restart` is needed
// before each step. Each step waits at most 10 ms, so `done` is checked that often and the
// deadline is overrun by about that much. With a `done` that is always false, this is a timed
// pump.
void run_until(asio::io_context& ioc, const std::function<bool()>& done,
               std::chrono::milliseconds wait) {
  const auto deadline = Clock::now() + wait;
  while (!done() && Clock::now() < deadline) {
    ioc.restart();
    ioc.run_one_for(10ms);
  }
}

std::string open_tab(const tcp::endpoint& at, const std::string& token, const std::string& org,
                     const std::string& url) {
  // The `id` member converts implicitly to the returned string.
  return call(at, http::verb::post, "/api/v1/computers/" + org + "/tabs", {{"url", url}},
              token)["id"];
}

void screens(const tcp::endpoint& at, int service_pid, const std::string& data_dir,
             const std::string& site, const std::string& token, const std::string& org) {
  // Clock ticks per second; dividing a tick count by it gives CPU seconds.
  const long hz = ::sysconf(_SC_CLK_TCK);
  const auto screen_path = [&](const std::string& tab) {
    return "/api/v1/computers/" + org + "/tabs/" + tab + "/screen?access_token=" + token;
  };
  const auto anim = open_tab(at, token, org, site + "/anim.html");
  std::this_thread::sleep_for(3s);
  // The lookup happens after the 3 s wait, so it sees the browser once the tab has been open that
  // long; it is -1 when nothing matches.
  const int browser = browser_pid(data_dir);
  std::printf("Chromium tree, 1 tab (animated page): PSS %.0f MiB\n", tree_pss_mib(browser));

  for (const int viewers : {1, 8}) {
    // Each viewer count gets a fresh context and fresh sockets on the same animated tab.
    asio::io_context ioc;
    std::vector<std::unique_ptr<Screen>> open;
    open.reserve(viewers);
    for (int i = 0; i < viewers; ++i) {
      open.push_back(std::make_unique<Screen>(ioc, at, screen_path(anim)));
    }
    run_until(
        ioc, [] { return false; }, 2000ms);  // the screencast settles
    // Frames from the 2 s settling period are dropped, so only the 10 s window is counted.
    for (auto& s : open) s->reset_count();
    const auto service_before = cpu_ticks([&](int pid, int) { return pid == service_pid; });
    const auto browser_before = cpu_ticks([&](int, int group) { return group == browser; });
    const auto start = Clock::now();
    run_until(
        ioc, [] { return false; }, 10000ms);
    // This is the measured span, not the nominal 10 s, since `run_until` may overrun.
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    // Ticks over hz over seconds, times 100, gives percent of one core. For example, 250 ticks at
    // hz 100 over 10 s is 25%; it can exceed 100 when several threads run.
    const auto service_cpu =
        static_cast<double>(cpu_ticks([&](int pid, int) { return pid == service_pid; }) -
                            service_before) /
        static_cast<double>(hz) / seconds * 100;
    const auto browser_cpu =
        static_cast<double>(cpu_ticks([&](int, int group) { return group == browser; }) -
                            browser_before) /
        static_cast<double>(hz) / seconds * 100;
    // `least` starts at SIZE_MAX so the first viewer sets it.
    std::size_t least = SIZE_MAX;
    std::size_t most = 0;
    std::size_t total = 0;
    for (const auto& s : open) {
      least = std::min(least, s->frames());
      most = std::max(most, s->frames());
      total += s->frames();
    }
    std::printf(
        "%d viewer(s): per viewer %.1f–%.1f frames/s, %.1f delivered frames/s in all; service CPU "
        "%.1f%% (%.2f%% per viewer), Chromium CPU %.1f%%\n",
        viewers, static_cast<double>(least) / seconds, static_cast<double>(most) / seconds,
        static_cast<double>(total) / seconds, service_cpu, service_cpu / viewers, browser_cpu);
  }

  // A click that turns the page's colour over; the time until the first frame that differs.
  const auto click_tab = open_tab(at, token, org, site + "/click.html");
  std::this_thread::sleep_for(2s);
  asio::io_context ioc;
  Screen screen(ioc, at, screen_path(click_tab));
  // Waits up to 10 s for a first binary frame, then pumps one more second before the trials.
  run_until(
      ioc, [&] { return !screen.last_frame().empty(); }, 10000ms);
  run_until(
      ioc, [] { return false; }, 1000ms);
  std::vector<double> latencies;
  latencies.reserve(40);
  for (int i = 0; i < 40; ++i) {
    // A trial counts only a frame that arrived after the click and whose bytes differ from the
    // last frame seen before it.
    const auto before = screen.last_frame();
    const auto sent = Clock::now();
    for (const char* action : {"down", "up"}) {
      screen.send({{"type", "input"},
                   {"input",
                    {{"type", "mouse"},
                     {"action", action},
                     {"x", 640},
                     {"y", 400},
                     {"button", "left"},
                     {"clicks", 1},
                     {"modifiers", 0}}}});
    }
    // Waits at most 5 s; the check is repeated below because `run_until` may also end at its
    // deadline.
    run_until(
        ioc, [&] { return screen.last_at() > sent && screen.last_frame() != before; }, 5000ms);
    // Timed-out trials are left out, which is why the printed count is "of 40 seen".
    if (screen.last_at() > sent && screen.last_frame() != before) {
      latencies.push_back(
          std::chrono::duration<double, std::milli>(screen.last_at() - sent).count());
    }
    // A 300 ms pause separates trials.
    run_until(
        ioc, [] { return false; }, 300ms);
  }
  std::printf("click to changed frame: %zu of 40 seen, p50 %.1f ms, p95 %.1f ms\n",
              latencies.size(), percentile(latencies, 0.5), percentile(latencies, 0.95));

  // Three more tabs, with query strings 0 to 2 to keep their URLs distinct, bring the total to
  // five.
  for (int i = 0; i < 3; ++i) open_tab(at, token, org, site + "/page.html?" + std::to_string(i));
  std::this_thread::sleep_for(3s);
  std::printf("Chromium tree, 5 tabs (1 animated, 1 clicked, 3 static): PSS %.0f MiB\n",
              tree_pss_mib(browser));
}

void terminal(const tcp::endpoint& at, const std::string& token, const std::string& org) {
  asio::io_context ioc;
  websocket::stream<tcp::socket> ws(ioc);
  ws.next_layer().connect(at);
  ws.handshake("127.0.0.1", "/api/v1/computers/" + org + "/terminal?access_token=" + token);
  ws.text(true);
  // The resize is sent before any input, so the shell runs at 120 by 40.
  ws.write(asio::buffer(Json{{"type", "resize"}, {"cols", 120}, {"rows", 40}}.dump()));
  beast::flat_buffer buffer;
  // Counts every byte received, including the command's echo and the prompt. Only the last 64
  // characters are kept, so a mark split across two messages is still found.
  const auto read_until = [&](const std::string& mark) {
    std::size_t bytes = 0;
    std::string tail;
    for (;;) {
      ws.read(buffer);
      tail += beast::buffers_to_string(buffer.data());
      bytes += buffer.size();
      buffer.consume(buffer.size());
      if (tail.find(mark) != std::string::npos) return bytes;
      if (tail.size() > 64) tail.erase(0, tail.size() - 64);
    }
  };
  // The shell drops the empty quotes, so only the command's output reads "READY"; the echoed input
  // line holds "RE''ADY" and does not match. The wait also drains earlier output before the timed
  // run.
  ws.write(asio::buffer(Json{{"type", "input"}, {"data", "echo RE''ADY\r"}}.dump()));
  read_until("READY");
  const auto start = Clock::now();
  ws.write(asio::buffer(
      Json{{"type", "input"}, {"data", "yes | head -c 50M; echo END''MARK\r"}}.dump()));
  // The count covers the command's output plus its echo and prompt, measured from just before the
  // send until "ENDMARK" arrives.
  const auto bytes = read_until("ENDMARK");
  const double socket_s = std::chrono::duration<double>(Clock::now() - start).count();

  // The same command on a local terminal read by this process.
  const auto local_start = Clock::now();
  int terminal_fd = -1;
  // The child runs the same pipeline under sh; `_exit(127)` ends it if `execl` fails.
  const pid_t pid = ::forkpty(&terminal_fd, nullptr, nullptr, nullptr);
  if (pid == 0) {
    ::execl("/bin/sh", "sh", "-c", "yes | head -c 50M", nullptr);
    ::_exit(127);
  }
  std::vector<char> chunk(65536);
  std::size_t local_bytes = 0;
  // Any result of 0 or below ends the loop. This covers both end of file and the error the master
  // returns once the child's side has closed.
  for (;;) {
    const auto n = ::read(terminal_fd, chunk.data(), chunk.size());
    if (n <= 0) break;
    local_bytes += static_cast<std::size_t>(n);
  }
  ::close(terminal_fd);
  ::waitpid(pid, nullptr, 0);
  // The local time includes fork and exec.
  const double local_s = std::chrono::duration<double>(Clock::now() - local_start).count();
  // Bytes to MiB: 52428800 bytes is 50.0.
  const auto mib = [](std::size_t b) { return static_cast<double>(b) / 1048576.0; };
  std::printf("terminal socket: %.1f MiB of output in %.2f s = %.1f MiB/s\n", mib(bytes), socket_s,
              mib(bytes) / socket_s);
  std::printf("local terminal:  %.1f MiB of output in %.2f s = %.1f MiB/s\n", mib(local_bytes),
              local_s, mib(local_bytes) / local_s);
}

}  // namespace

// Every failure, whatever it throws, is reported as the benchmark's own.
int main(int argc, char** argv) try {
  if (argc != 5) {
    std::cerr << "usage: computer-load PORT SERVICE_PID DATA_DIR SITE_BASE\n";
    return 2;
  }
  // The port is parsed with `stoi`; a non-number throws and exits with 1, while a wrong argument
  // count exits with 2.
  const tcp::endpoint at{asio::ip::make_address("127.0.0.1"),
                         static_cast<unsigned short>(std::stoi(argv[1]))};
  // Setup comes first. The screen and terminal runs then share one owner token and workspace, in
  // that order.
  const auto [token, org] = paid_owner(at);
  screens(at, std::stoi(argv[2]), argv[3], argv[4], token, org);
  terminal(at, token, org);
  return 0;
} catch (const std::exception& e) {
  std::fprintf(stderr, "computer-load: %s\n", e.what());
  return 1;
}
