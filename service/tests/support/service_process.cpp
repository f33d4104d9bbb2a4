/*
 * Runs the service binary as a child process for one test and tears it down afterwards. The
 * constructor forks and execs it on port 0, reads the child's stdout through a pipe up to the
 * first line, parses the port from it, then makes the pipe non-blocking so more_output can drain
 * later output without waiting. stop signals and reaps the child at most once; kill_hard and the
 * destructor both go through it, and the destructor also closes the pipe and removes the data
 * folder when it created it.
 */
#include "support/service_process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <stdexcept>

namespace korvi::service::testing {

std::filesystem::path make_temp_dir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "korvi-service-XXXXXX").string();
  // mkdtemp rewrites the XXXXXX in place, so `pattern` becomes the path of the folder it created.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  return pattern;
}

ServiceProcess::ServiceProcess(std::vector<std::string> extra, std::filesystem::path data_dir)
    : data_dir_(std::move(data_dir)) {
  if (data_dir_.empty()) {
    data_dir_ = make_temp_dir();
    own_dir_ = true;
  }
  std::vector<std::string> args = {KORVI_SERVICE_BINARY, "--port",           "0",
                                   "--data-dir",         data_dir_.string(), "--fast-hash"};
  args.insert(args.end(), extra.begin(), extra.end());
  int fds[2];
  if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
  pid_ = fork();
  if (pid_ == 0) {
    dup2(fds[1], STDOUT_FILENO);
    close(fds[0]);
    close(fds[1]);
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    // Reached only if execv fails; the child leaves at once with 127 instead of running on as a
    // copy of the test.
    _exit(127);
  }
  // Closing the parent's write end lets read return 0 once the child exits, which is reported as
  // "service exited".
  close(fds[1]);
  out_fd_ = fds[0];
  // The first line names the port: "listening on http://127.0.0.1:PORT".
  std::string line;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (line.find('\n') == std::string::npos) {
    if (std::chrono::steady_clock::now() > deadline) throw std::runtime_error("service silent");
    pollfd p{out_fd_, POLLIN, 0};
    if (poll(&p, 1, 200) <= 0) continue;
    char c = 0;
    // One byte per read, so nothing after the first newline is consumed and more_output still gets
    // it.
    if (read(out_fd_, &c, 1) != 1) throw std::runtime_error("service exited: " + line);
    line.push_back(c);
  }
  const auto colon = line.rfind(':');
  port_ = static_cast<std::uint16_t>(std::stoi(line.substr(colon + 1)));
  fcntl(out_fd_, F_SETFL, O_NONBLOCK);
}

std::string ServiceProcess::more_output() {
  std::string text;
  char buffer[4096];
  ssize_t n = 0;
  while ((n = read(out_fd_, buffer, sizeof buffer)) > 0)
    text.append(buffer, static_cast<std::size_t>(n));
  return text;
}

void ServiceProcess::stop(int signal) {
  // pid_ is -1 after a first stop, so after kill_hard the destructor sends no SIGTERM.
  if (pid_ <= 0) return;
  ::kill(pid_, signal);
  int status = 0;
  waitpid(pid_, &status, 0);
  pid_ = -1;
}

void ServiceProcess::kill_hard() {
  stop(SIGKILL);
}

ServiceProcess::~ServiceProcess() {
  stop(SIGTERM);
  if (out_fd_ >= 0) close(out_fd_);
  std::error_code ec;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  if (own_dir_) std::filesystem::remove_all(data_dir_, ec);
}

}  // namespace korvi::service::testing
