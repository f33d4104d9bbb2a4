#pragma once

#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <string>

#include "korvi/common/file_descriptor.hpp"
#include "korvi/common/result.hpp"

namespace korvi::service::computers {

/// The path of the computer's folder as its shell sees it: its home and working directory.
inline constexpr std::string_view kShellHome = "/home/computer";

/// The smallest and largest terminal sizes a shell is given, in characters.
inline constexpr int kMinColumns = 2;
inline constexpr int kMinRows = 1;
inline constexpr int kMaxColumns = 1000;
inline constexpr int kMaxRows = 1000;

/// A shell on a pseudo-terminal, confined with bubblewrap: it sees the system read-only, a fresh
/// /tmp, and the computer's folder read-write as its home; nothing else of this machine. Ending
/// the object ends the shell and everything it started, and reaps it.
class Shell {
 public:
  /// Starts a shell with the computer's `folder` as its home, sized `columns` × `rows`;
  /// `bwrap` is the sandbox program.
  static Result<std::unique_ptr<Shell>> launch(const std::string& bwrap,
                                               const std::filesystem::path& folder, int columns,
                                               int rows);
  ~Shell();
  Shell(const Shell&) = delete;
  Shell& operator=(const Shell&) = delete;
  Shell(Shell&&) = delete;
  Shell& operator=(Shell&&) = delete;

  pid_t pid() const { return pid_; }
  /// The terminal's controlling end: the shell's output is read from it and its input written
  /// to it.
  FileDescriptor take_terminal() { return std::move(terminal_); }

  /// Gives the terminal behind `terminal` a new size, clamped to the sizes allowed; the shell's
  /// programs are told by the system.
  static Result<void> resize(int terminal, int columns, int rows);

 private:
  /// Only launch() can name this, so only launch() can make the object.
  class Launched {
    friend class Shell;
    Launched() = default;
  };

 public:
  Shell(Launched /*only launch*/, pid_t pid, FileDescriptor terminal)
      : pid_(pid), terminal_(std::move(terminal)) {}

 private:
  pid_t pid_;
  FileDescriptor terminal_;
};

}  // namespace korvi::service::computers
