#pragma once

#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "korvi/common/file_descriptor.hpp"
#include "korvi/common/result.hpp"

namespace korvi::service::apps {

/// What starts one local app server: its command line, the folder it runs in and the variables
/// added to the service's own environment.
struct ProcessSpec {
  std::vector<std::string> argv;
  std::filesystem::path working_dir;
  std::vector<std::pair<std::string, std::string>> env;
};

/// A child process spoken to over its standard input and output. Ending the object ends the
/// child and everything it started (they share a process group) and reaps it.
class StdioProcess {
 public:
  /// Starts the program; its standard error is dropped, as servers chatter there freely.
  static Result<std::unique_ptr<StdioProcess>> launch(const ProcessSpec& spec);
  ~StdioProcess();
  StdioProcess(const StdioProcess&) = delete;
  StdioProcess& operator=(const StdioProcess&) = delete;
  StdioProcess(StdioProcess&&) = delete;
  StdioProcess& operator=(StdioProcess&&) = delete;

  pid_t pid() const { return pid_; }
  /// True while the child has not exited.
  bool running();
  /// The child's standard input.
  int input() const { return input_.get(); }
  /// The child's standard output, non-blocking.
  int output() const { return output_.get(); }

 private:
  /// Only launch() can name this, so only launch() can make the object.
  class Launched {
    friend class StdioProcess;
    Launched() = default;
  };

 public:
  StdioProcess(Launched /*only launch*/, pid_t pid) : pid_(pid) {}

 private:
  pid_t pid_;
  bool reaped_ = false;
  FileDescriptor input_;
  FileDescriptor output_;
};

}  // namespace korvi::service::apps
