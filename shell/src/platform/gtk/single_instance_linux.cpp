#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <nlohmann/json.hpp>
#include <thread>

#include "korvi/common/errno_error.hpp"
#include "korvi/common/file_descriptor.hpp"
#include "korvi/common/utf8.hpp"
#include "platform/single_instance.hpp"

// One abstract-namespace Unix socket per user and data folder: binding it is the claim,
// the kernel frees it when the holder dies, and no file or session bus is involved.

namespace korvi::platform {
namespace {

constexpr std::size_t kMaxMessage = 1U << 20U;
constexpr int kTimeoutMs = 5000;

struct Address {
  sockaddr_un raw{};
  socklen_t size = 0;
};

Address address_for(const std::string& key) {
  Address address;
  address.raw.sun_family = AF_UNIX;
  // Abstract names start with a NUL byte; the key is cut to what fits.
  const std::size_t room = sizeof(address.raw.sun_path) - 1;
  const std::size_t length = std::min(room, key.size());
  std::memcpy(&address.raw.sun_path[1], key.data(), length);
  address.size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + length);
  return address;
}

bool wait_for(int fd, short events) {
  pollfd entry{fd, events, 0};
  return ::poll(&entry, 1, kTimeoutMs) == 1 && (entry.revents & events) != 0;
}

bool write_all(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    if (!wait_for(fd, POLLOUT)) return false;
    const ssize_t written = ::send(fd, data, size, MSG_NOSIGNAL);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

bool read_all(int fd, char* data, std::size_t size) {
  while (size > 0) {
    if (!wait_for(fd, POLLIN)) return false;
    const ssize_t got = ::recv(fd, data, size, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    data += got;
    size -= static_cast<std::size_t>(got);
  }
  return true;
}

bool send_message(int fd, const std::string& text) {
  const auto size = static_cast<std::uint32_t>(text.size());
  const std::array<char, 4> header{static_cast<char>(size >> 24U), static_cast<char>(size >> 16U),
                                   static_cast<char>(size >> 8U), static_cast<char>(size)};
  return write_all(fd, header.data(), header.size()) && write_all(fd, text.data(), text.size());
}

std::optional<std::string> receive_message(int fd) {
  std::array<unsigned char, 4> header{};
  if (!read_all(fd, reinterpret_cast<char*>(header.data()), header.size())) return std::nullopt;
  const std::size_t size = (std::size_t{header[0]} << 24U) | (std::size_t{header[1]} << 16U) |
                           (std::size_t{header[2]} << 8U) | std::size_t{header[3]};
  if (size > kMaxMessage) return std::nullopt;
  std::string text(size, '\0');
  if (!read_all(fd, text.data(), size)) return std::nullopt;
  return text;
}

bool same_user(int fd) {
  ucred peer{};
  socklen_t length = sizeof(peer);
  return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && peer.uid == ::getuid();
}

class LinuxSingleInstance final : public SingleInstance {
 public:
  explicit LinuxSingleInstance(FileDescriptor listener) : listener_(std::move(listener)) {}
  ~LinuxSingleInstance() override {
    if (!server_.joinable()) return;
    const std::uint64_t one = 1;
    (void)!::write(wake_.get(), &one, sizeof one);
    server_.join();
  }
  LinuxSingleInstance(const LinuxSingleInstance&) = delete;
  LinuxSingleInstance& operator=(const LinuxSingleInstance&) = delete;
  LinuxSingleInstance(LinuxSingleInstance&&) = delete;
  LinuxSingleInstance& operator=(LinuxSingleInstance&&) = delete;

  void serve(std::function<void(std::vector<std::string>)> on_handover) override {
    if (server_.joinable()) return;
    wake_ = FileDescriptor(::eventfd(0, EFD_CLOEXEC));
    server_ = std::thread([this, on_handover = std::move(on_handover)] {
      while (FileDescriptor client = next_launch()) {
        // Another user on the machine must not be able to drive our window.
        if (!same_user(client.get())) continue;
        const auto text = receive_message(client.get());
        if (!text) continue;
        const auto parsed = nlohmann::json::parse(*text, nullptr, false);
        if (!parsed.is_array()) continue;
        std::vector<std::string> args;
        for (const auto& item : parsed) {
          if (item.is_string()) args.push_back(item.get<std::string>());
        }
        send_message(client.get(), "ok");
        on_handover(std::move(args));
      }
    });
  }

 private:
  /// Waits for the next launch's connection; an invalid descriptor once the object is being
  /// destroyed or the listener failed.
  FileDescriptor next_launch() {
    for (;;) {
      std::array<pollfd, 2> waits{{{listener_.get(), POLLIN, 0}, {wake_.get(), POLLIN, 0}}};
      const int ready = ::poll(waits.data(), waits.size(), -1);
      if (ready < 0 && errno == EINTR) continue;
      if (ready < 0 || (waits[1].revents & POLLIN) != 0) return {};
      FileDescriptor client(::accept4(listener_.get(), nullptr, nullptr, SOCK_CLOEXEC));
      if (client) return client;
      if (errno != EINTR && errno != ECONNABORTED && errno != EAGAIN) return {};
    }
  }

  FileDescriptor listener_;
  FileDescriptor wake_;  // Written once to end the serving thread.
  std::thread server_;
};

Result<bool> hand_over(const Address& address, const std::vector<std::string>& args) {
  FileDescriptor fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!fd) return errno_error("No socket for the hand-over");
  if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address.raw), address.size) != 0) {
    return false;
  }
  // Arguments that are not UTF-8 cannot be links and cannot travel as JSON text; replacing
  // their bytes would forge a different, valid argument, so they are left out.
  nlohmann::json list = nlohmann::json::array();
  for (const auto& arg : args) {
    if (is_valid_utf8(arg)) list.push_back(arg);
  }
  const std::string text = list.dump();
  if (!send_message(fd.get(), text)) return fail("The running Korvi did not take the hand-over");
  const auto answer = receive_message(fd.get());
  if (!answer || *answer != "ok") return fail("The running Korvi did not take the hand-over");
  return true;
}

}  // namespace

Result<InstanceClaim> claim_single_instance(const std::string& key,
                                            const std::vector<std::string>& args) {
  const Address address = address_for(key);
  // A holder that is just exiting can refuse the hand-over and free the name a moment
  // later; a few rounds settle that race.
  for (int attempt = 0; attempt < 20; ++attempt) {
    FileDescriptor fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!fd) return errno_error("No socket for the single instance");
    if (::bind(fd.get(), reinterpret_cast<const sockaddr*>(&address.raw), address.size) == 0) {
      if (::listen(fd.get(), 16) != 0) {
        return errno_error("Cannot listen for later launches");
      }
      return InstanceClaim{std::make_unique<LinuxSingleInstance>(std::move(fd))};
    }
    if (errno != EADDRINUSE) {
      return errno_error("Cannot claim the single instance");
    }
    auto handed = hand_over(address, args);
    if (!handed) return handed.error();
    if (*handed) return InstanceClaim{};
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return fail("Cannot reach the running Korvi");
}

}  // namespace korvi::platform
