#include "apps/stdio_process.hpp"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string_view>

#include "korvi/common/errno_error.hpp"

namespace korvi::service::apps {

Result<std::unique_ptr<StdioProcess>> StdioProcess::launch(const ProcessSpec& spec) {
  if (spec.argv.empty()) return fail("The app has no command to start");
  std::array<int, 2> to_child{-1, -1};
  std::array<int, 2> from_child{-1, -1};
  if (::pipe2(to_child.data(), O_CLOEXEC) != 0) return errno_error("pipe");
  FileDescriptor child_reads(to_child[0]);
  FileDescriptor we_write(to_child[1]);
  if (::pipe2(from_child.data(), O_CLOEXEC) != 0) return errno_error("pipe");
  FileDescriptor we_read(from_child[0]);
  FileDescriptor child_writes(from_child[1]);

  // Everything the child needs is made before fork: after it only async-signal-safe calls run.
  std::vector<std::string> args = spec.argv;
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  std::vector<std::string> env_strings;
  // The server's own variables replace the service's of the same name: the first entry of a name
  // is the one a program reads.
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view text(*entry);
    const auto overridden = std::any_of(spec.env.begin(), spec.env.end(), [&](const auto& pair) {
      return text.size() > pair.first.size() && text.starts_with(pair.first) &&
             text[pair.first.size()] == '=';
    });
    if (!overridden) env_strings.emplace_back(text);
  }
  for (const auto& [name, value] : spec.env) {
    env_strings.push_back(name);
    env_strings.back().append("=").append(value);
  }
  std::vector<char*> envp;
  envp.reserve(env_strings.size() + 1);
  for (auto& entry : env_strings) envp.push_back(entry.data());
  envp.push_back(nullptr);
  const std::string dir = spec.working_dir.string();

  const pid_t pid = ::fork();
  if (pid < 0) return errno_error("fork");
  if (pid == 0) {
    // The server and its helpers form one group, so ending the app ends all of them, and they
    // die with the service rather than outliving it.
    ::setpgid(0, 0);
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::dup2(child_reads.get(), STDIN_FILENO) < 0 ||
        ::dup2(child_writes.get(), STDOUT_FILENO) < 0) {
      ::_exit(127);
    }
    const int null = ::open("/dev/null", O_WRONLY);
    if (null >= 0) ::dup2(null, STDERR_FILENO);
    if (!dir.empty() && ::chdir(dir.c_str()) != 0) ::_exit(127);
    ::execvpe(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  ::setpgid(pid, pid);
  const int flags = ::fcntl(we_read.get(), F_GETFL);
  ::fcntl(we_read.get(), F_SETFL, flags | O_NONBLOCK);
  auto process = std::make_unique<StdioProcess>(Launched{}, pid);
  process->input_ = std::move(we_write);
  process->output_ = std::move(we_read);
  return process;
}

bool StdioProcess::running() {
  if (reaped_) return false;
  int status = 0;
  const pid_t done = ::waitpid(pid_, &status, WNOHANG);
  if (done == pid_) reaped_ = true;
  return !reaped_;
}

StdioProcess::~StdioProcess() {
  input_.reset();
  output_.reset();
  ::kill(-pid_, SIGKILL);
  if (reaped_) return;
  int status = 0;
  while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace korvi::service::apps
