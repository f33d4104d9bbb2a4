#include "computers/chromium.hpp"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <vector>

#include "korvi/common/errno_error.hpp"

namespace korvi::service::computers {
namespace {

// The browser's own file descriptors for the DevTools pipe, as --remote-debugging-pipe expects.
constexpr int kBrowserReads = 3;
constexpr int kBrowserWrites = 4;

}  // namespace

Result<std::unique_ptr<Chromium>> Chromium::launch(const std::string& binary,
                                                   const std::filesystem::path& profile_dir,
                                                   const std::filesystem::path& log_file) {
  std::array<int, 2> to_browser{-1, -1};
  std::array<int, 2> from_browser{-1, -1};
  if (::pipe2(to_browser.data(), O_CLOEXEC) != 0) return errno_error("pipe");
  FileDescriptor to_read(to_browser[0]);
  FileDescriptor to_write(to_browser[1]);
  if (::pipe2(from_browser.data(), O_CLOEXEC) != 0) return errno_error("pipe");
  FileDescriptor from_read(from_browser[0]);
  FileDescriptor from_write(from_browser[1]);
  FileDescriptor log(::open(log_file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600));
  if (!log) return errno_error("open " + log_file.string());

  // Everything the child needs is made before fork: after it only async-signal-safe calls run.
  const std::string profile = "--user-data-dir=" + profile_dir.string();
  std::vector<std::string> args = {
      binary, "--headless",
      // Debian's Chromium runs as root only without its sandbox;
      // the computer's pages are the workspace's own browsing.
      "--no-sandbox", "--remote-debugging-pipe", profile, "--window-size=1280,800", "--disable-gpu",
      "--no-first-run", "--no-default-browser-check", "--mute-audio", "--password-store=basic"};
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);

  const pid_t pid = ::fork();
  if (pid < 0) return errno_error("fork");
  if (pid == 0) {
    // The browser and its helpers form one group, so ending the computer ends all of them, and
    // they die with the service rather than outliving it.
    ::setpgid(0, 0);
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::dup2(to_read.get(), kBrowserReads) < 0 || ::dup2(from_write.get(), kBrowserWrites) < 0 ||
        ::dup2(log.get(), STDOUT_FILENO) < 0 || ::dup2(log.get(), STDERR_FILENO) < 0) {
      ::_exit(127);
    }
    const int null = ::open("/dev/null", O_RDONLY);
    if (null >= 0) ::dup2(null, STDIN_FILENO);
    // The service's sockets and database are not all marked close-on-exec; the browser keeps
    // only its standard streams and its DevTools pipe.
    ::close_range(kBrowserWrites + 1, ~0U, 0);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::setpgid(pid, pid);
  auto browser = std::make_unique<Chromium>(Launched{}, pid);
  browser->commands_ = std::move(to_write);
  browser->messages_ = std::move(from_read);
  return browser;
}

Chromium::~Chromium() {
  // By now the browser was asked to close and its pipe ended, or it is being dropped for good:
  // whatever is left of its group goes, and the browser itself is reaped.
  ::kill(-pid_, SIGKILL);
  int status = 0;
  while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace korvi::service::computers
