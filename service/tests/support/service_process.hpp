#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace korvi::service::testing {

/// The real korvi-service binary, started on a free port with its own data folder and stopped
/// when this object goes away.
class ServiceProcess {
 public:
  /// Starts the service with `extra` flags. With an empty `data_dir` a fresh temporary folder is
  /// made (and removed at the end).
  explicit ServiceProcess(std::vector<std::string> extra = {}, std::filesystem::path data_dir = {});
  ~ServiceProcess();
  ServiceProcess(const ServiceProcess&) = delete;
  ServiceProcess& operator=(const ServiceProcess&) = delete;
  ServiceProcess(ServiceProcess&&) = delete;
  ServiceProcess& operator=(ServiceProcess&&) = delete;

  std::uint16_t port() const { return port_; }
  const std::filesystem::path& data_dir() const { return data_dir_; }
  /// Lines printed after the first one ("listening on ..."), read so far.
  std::string more_output();

  /// Ends the process with SIGKILL, as a crash would, and waits for it.
  void kill_hard();

 private:
  void stop(int signal);

  pid_t pid_ = -1;
  int out_fd_ = -1;
  std::uint16_t port_ = 0;
  std::filesystem::path data_dir_;
  bool own_dir_ = false;
};

/// A fresh, empty temporary folder.
std::filesystem::path make_temp_dir();

}  // namespace korvi::service::testing
