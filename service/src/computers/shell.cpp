#include "computers/shell.hpp"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <vector>

#include "korvi/common/errno_error.hpp"

namespace korvi::service::computers {
namespace {

// What the shell needs of /etc to name hosts, trust certificates and find the programs Debian
// reaches through alternatives; the rest of /etc (accounts, keys, the service's own settings)
// stays out of sight.
constexpr std::array kSystemFiles = {
    "/etc/alternatives", "/etc/ssl",         "/etc/ca-certificates",
    "/etc/resolv.conf",  "/etc/hosts",       "/etc/nsswitch.conf",
    "/etc/localtime",    "/etc/ld.so.cache", "/etc/terminfo",
};

std::vector<std::string> sandbox_args(const std::string& bwrap,
                                      const std::filesystem::path& folder) {
  const std::string home(kShellHome);
  std::vector<std::string> args = {bwrap,       "--ro-bind", "/usr",      "/usr",      "--symlink",
                                   "usr/bin",   "/bin",      "--symlink", "usr/sbin",  "/sbin",
                                   "--symlink", "usr/lib",   "/lib",      "--symlink", "usr/lib64",
                                   "/lib64",    "--proc",    "/proc",     "--dev",     "/dev",
                                   "--tmpfs",   "/tmp"};
  for (const char* path : kSystemFiles) args.insert(args.end(), {"--ro-bind-try", path, path});
  args.insert(args.end(), {"--bind", folder.string(), home, "--chdir", home,
                           // The sandbox's own root holds only the mount points above; it is
                           // made read-only so that nothing is written outside the folder and /tmp.
                           "--remount-ro", "/",
                           // Its own processes, host name and message queues; the network stays,
                           // since fetching from the web is much of what a computer is for.
                           "--unshare-all", "--share-net", "--hostname", "computer",
                           "--die-with-parent", "--", "/bin/bash", "-i"});
  return args;
}

std::vector<std::string> shell_environment() {
  const std::string home(kShellHome);
  return {"HOME=" + home, "PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin",
          "TERM=xterm-256color", "LANG=C.UTF-8", "SHELL=/bin/bash", "USER=computer",
          // The sandbox has no account database, so the prompt names the folder, not the user.
          R"(PS1=\w \$ )"};
}

std::vector<char*> pointers(std::vector<std::string>& strings) {
  std::vector<char*> out;
  out.reserve(strings.size() + 1);
  for (auto& s : strings) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

winsize size_of(int columns, int rows) {
  winsize size{};
  size.ws_col = static_cast<unsigned short>(std::clamp(columns, kMinColumns, kMaxColumns));
  size.ws_row = static_cast<unsigned short>(std::clamp(rows, kMinRows, kMaxRows));
  return size;
}

}  // namespace

Result<std::unique_ptr<Shell>> Shell::launch(const std::string& bwrap,
                                             const std::filesystem::path& folder, int columns,
                                             int rows) {
  FileDescriptor terminal(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
  if (!terminal) return errno_error("posix_openpt");
  if (::grantpt(terminal.get()) != 0 || ::unlockpt(terminal.get()) != 0) {
    return errno_error("unlockpt");
  }
  std::array<char, 128> name{};
  if (::ptsname_r(terminal.get(), name.data(), name.size()) != 0) return errno_error("ptsname");
  FileDescriptor side(::open(name.data(), O_RDWR | O_NOCTTY | O_CLOEXEC));
  if (!side) return errno_error("open terminal");
  const winsize size = size_of(columns, rows);
  if (::ioctl(terminal.get(), TIOCSWINSZ, &size) != 0) return errno_error("terminal size");

  // Everything the child needs is made before fork: after it only async-signal-safe calls run.
  auto args = sandbox_args(bwrap, folder);
  auto env = shell_environment();
  auto argv = pointers(args);
  auto envp = pointers(env);

  const pid_t pid = ::fork();
  if (pid < 0) return errno_error("fork");
  if (pid == 0) {
    // A session of its own with the terminal as its controlling one, so job control and
    // hang-ups work as in any terminal; it dies with the service rather than outliving it.
    ::setsid();
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The service ignores SIGPIPE and may block signals on its threads; a shell starts with the
    // defaults, so that `yes | head` ends quietly as it does elsewhere.
    ::signal(SIGPIPE, SIG_DFL);
    sigset_t none;
    ::sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    if (::ioctl(side.get(), TIOCSCTTY, 0) != 0 || ::dup2(side.get(), STDIN_FILENO) < 0 ||
        ::dup2(side.get(), STDOUT_FILENO) < 0 || ::dup2(side.get(), STDERR_FILENO) < 0) {
      ::_exit(127);
    }
    // The service's sockets and database are not all marked close-on-exec; the shell must not
    // inherit any of them.
    ::close_range(3, ~0U, 0);
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  return std::make_unique<Shell>(Launched{}, pid, std::move(terminal));
}

Shell::~Shell() {
  // The shell's session shares the sandbox's process group; the sandbox's own processes die
  // with it, since they are told to when their parent goes.
  ::kill(-pid_, SIGKILL);
  ::kill(pid_, SIGKILL);
  int status = 0;
  while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
}

Result<void> Shell::resize(int terminal, int columns, int rows) {
  const winsize size = size_of(columns, rows);
  if (::ioctl(terminal, TIOCSWINSZ, &size) != 0) return errno_error("terminal size");
  return {};
}

}  // namespace korvi::service::computers
