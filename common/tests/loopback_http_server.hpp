#pragma once

// A tiny HTTP/1.1 server on 127.0.0.1 for tests: one request per connection, each handled
// on its own thread by a test-supplied function that writes the raw answer.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "korvi/common/file_descriptor.hpp"

namespace korvi::testing {

/// One request as the server received it.
struct ReceivedRequest {
  std::string method;
  std::string target;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;

  /// The first header with this (lower-case) name, or "".
  std::string header(const std::string& lower_name) const {
    for (const auto& [name, value] : headers) {
      std::string lower;
      for (char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      if (lower == lower_name) return value;
    }
    return "";
  }
};

/// The server side of one connection.
class Connection {
 public:
  explicit Connection(int fd) : fd_(fd) {}
  /// Writes all bytes; false when the client has gone.
  bool send(std::string_view bytes) {
    while (!bytes.empty()) {
      // Partial sends are retried with the rest; MSG_NOSIGNAL turns a closed peer into an error
      // instead of SIGPIPE.
      const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (n <= 0) return false;
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
  }
  /// Waits until the client closes the connection; false on timeout.
  bool wait_closed(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
      pollfd p{fd_, POLLIN, 0};
      // Polls in 20 ms steps so the deadline is checked between them.
      if (::poll(&p, 1, 20) > 0) {
        char c = 0;
        // A peek that returns 0 means the client closed; an error also counts as closed.
        const ssize_t n = ::recv(fd_, &c, 1, MSG_PEEK | MSG_DONTWAIT);
        if (n <= 0) return true;
        ::recv(fd_, &c, 1, 0);  // Discard stray bytes and keep waiting.
      }
    }
    return false;
  }

 private:
  int fd_;
};

using Handler = std::function<void(const ReceivedRequest&, Connection&)>;

/// A complete answer with a Content-Length and "Connection: close".
inline std::string http_answer(int status, const std::string& reason, const std::string& body,
                               const std::string& extra_headers = "") {
  std::string out = "HTTP/1.1 " + std::to_string(status) + " " + reason + "\r\n" + extra_headers;
  // 1xx, 204 and 304 answers get no Content-Length. For (200, "OK", "hi") the result is "HTTP/1.1
  // 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nhi". Each line in extra_headers must
  // end with CRLF.
  const bool no_body = status == 204 || status == 304 || (status >= 100 && status < 200);
  if (!no_body) out += "Content-Length: " + std::to_string(body.size()) + "\r\n";
  out += "Connection: close\r\n\r\n";
  return out + body;
}

class LoopbackHttpServer {
 public:
  explicit LoopbackHttpServer(Handler handler) : handler_(std::move(handler)) {
    listen_fd_.reset(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    // Port 0 in the zeroed address lets bind pick a free port, and getsockname reads it back.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (!listen_fd_ || ::bind(listen_fd_.get(), reinterpret_cast<sockaddr*>(&addr), len) != 0 ||
        ::listen(listen_fd_.get(), 16) != 0 ||
        ::getsockname(listen_fd_.get(), reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
      throw std::runtime_error("test server: can't listen");
    }
    port_ = ntohs(addr.sin_port);
    stop_fd_.reset(::eventfd(0, EFD_CLOEXEC));
    // The acceptor starts last because accept_loop uses both descriptors.
    acceptor_ = std::thread([this] { accept_loop(); });
  }

  ~LoopbackHttpServer() {
    // Order matters here. The eventfd wakes the acceptor, and joining it stops new workers being
    // added. Shutting down the open sockets then wakes workers blocked in recv or wait_closed, and
    // only after that can the workers be joined.
    stopping_ = true;
    std::uint64_t one = 1;
    (void)!::write(stop_fd_.get(), &one, sizeof one);
    acceptor_.join();
    {
      std::lock_guard lock(mutex_);
      for (int fd : open_fds_) ::shutdown(fd, SHUT_RDWR);
    }
    for (auto& t : workers_) t.join();
  }

  // Threads capture this, so the server can't be copied or moved.
  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer(LoopbackHttpServer&&) = delete;
  LoopbackHttpServer& operator=(LoopbackHttpServer&&) = delete;

  std::uint16_t port() const { return port_; }
  std::string url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }
  std::vector<ReceivedRequest> requests() const {
    std::lock_guard lock(mutex_);
    return received_;
  }
  bool stopping() const { return stopping_; }

 private:
  void accept_loop() {
    while (!stopping_) {
      std::array<pollfd, 2> p{{{listen_fd_.get(), POLLIN, 0}, {stop_fd_.get(), POLLIN, 0}}};
      // The loop ends on a stop signal or a poll error; a failed accept just waits again.
      if (::poll(p.data(), p.size(), -1) <= 0 || (p[1].revents & POLLIN) != 0) return;
      const int fd = ::accept4(listen_fd_.get(), nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      // The descriptor is recorded and its worker created under the same lock the destructor
      // takes.
      std::lock_guard lock(mutex_);
      open_fds_.push_back(fd);
      workers_.emplace_back([this, fd] { serve(fd); });
    }
  }

  void serve(int fd) {
    FileDescriptor owned(fd);
    ReceivedRequest request;
    if (read_request(fd, request)) {
      {
        std::lock_guard lock(mutex_);
        // The request is recorded before the handler runs, so requests() shows it while the
        // handler is still working.
        received_.push_back(request);
      }
      Connection connection(fd);
      handler_(request, connection);
    }
    std::lock_guard lock(mutex_);
    // Closed under the lock, so the destructor never shuts down a number the system reused.
    std::erase(open_fds_, fd);
    owned.reset();
  }

  // Reads until the blank line that ends the head, then reads the body up to Content-Length. Bytes
  // already read after the head count toward the body, and without Content-Length the body is only
  // those bytes. Returns false when the client closes first.
  static bool read_request(int fd, ReceivedRequest& out) {
    std::string data;
    std::array<char, 4096> buf{};
    std::size_t head_end = 0;
    while ((head_end = data.find("\r\n\r\n")) == std::string::npos) {
      const ssize_t n = ::recv(fd, buf.data(), buf.size(), 0);
      if (n <= 0) return false;
      data.append(buf.data(), static_cast<std::size_t>(n));
    }
    std::size_t line_end = data.find("\r\n");
    const std::string request_line = data.substr(0, line_end);
    const std::size_t sp1 = request_line.find(' ');
    const std::size_t sp2 = request_line.find(' ', sp1 + 1);
    out.method = request_line.substr(0, sp1);
    // The request line splits at its first two spaces: "GET /a HTTP/1.1" gives method "GET" and
    // target "/a".
    out.target = request_line.substr(sp1 + 1, sp2 - sp1 - 1);
    std::size_t pos = line_end + 2;
    while (pos < head_end) {
      line_end = data.find("\r\n", pos);
      const std::string line = data.substr(pos, line_end - pos);
      const std::size_t colon = line.find(':');
      // Each header splits at its first colon and loses the leading spaces of its value, so "Host:
      // x" gives ("Host", "x").
      std::string value = line.substr(colon + 1);
      while (!value.empty() && value.front() == ' ') value.erase(0, 1);
      out.headers.emplace_back(line.substr(0, colon), value);
      pos = line_end + 2;
    }
    const std::string length_text = out.header("content-length");
    const std::size_t length = length_text.empty() ? 0 : std::stoul(length_text);
    out.body = data.substr(head_end + 4);
    while (out.body.size() < length) {
      const ssize_t n = ::recv(fd, buf.data(), buf.size(), 0);
      if (n <= 0) return false;
      out.body.append(buf.data(), static_cast<std::size_t>(n));
    }
    return true;
  }

  Handler handler_;
  FileDescriptor listen_fd_;
  FileDescriptor stop_fd_;
  std::uint16_t port_ = 0;
  // Set by the destructor and read by the acceptor thread, hence atomic.
  std::atomic<bool> stopping_{false};
  std::thread acceptor_;
  // Guards open_fds_, workers_ and received_, which the acceptor, the workers and the test thread
  // share.
  mutable std::mutex mutex_;
  std::vector<int> open_fds_;
  std::vector<std::thread> workers_;
  std::vector<ReceivedRequest> received_;
};

}  // namespace korvi::testing
