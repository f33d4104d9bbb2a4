#pragma once

#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <string>

#include "korvi/common/file_descriptor.hpp"
#include "korvi/common/result.hpp"

namespace korvi::service::computers {

/// One headless Chromium, driven over its DevTools pipe. Ending the object ends the browser (and
/// its helpers, which share its process group) and reaps it.
class Chromium {
 public:
  /// Starts `binary` with its profile in `profile_dir`; its own output goes to `log_file`.
  static Result<std::unique_ptr<Chromium>> launch(const std::string& binary,
                                                  const std::filesystem::path& profile_dir,
                                                  const std::filesystem::path& log_file);
  ~Chromium();
  Chromium(const Chromium&) = delete;
  Chromium& operator=(const Chromium&) = delete;
  Chromium(Chromium&&) = delete;
  Chromium& operator=(Chromium&&) = delete;

  pid_t pid() const { return pid_; }
  /// The browser reads DevTools commands from this end, each ended by a NUL byte.
  FileDescriptor take_commands() { return std::move(commands_); }
  /// The browser writes answers and events to this end, each ended by a NUL byte.
  FileDescriptor take_messages() { return std::move(messages_); }

 private:
  /// Only launch() can name this, so only launch() can make the object.
  class Launched {
    friend class Chromium;
    Launched() = default;
  };

 public:
  Chromium(Launched /*only launch*/, pid_t pid) : pid_(pid) {}

 private:
  pid_t pid_;
  FileDescriptor commands_;
  FileDescriptor messages_;
};

}  // namespace korvi::service::computers
