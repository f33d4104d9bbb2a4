#pragma once

namespace korvi::service::computers {

/// A terminal open on a computer. The computer calls this from its own threads, under its lock,
/// when it turns off or its browser stops: the terminal only queues the work of ending its shell
/// on its own connection and never calls back.
class TerminalLink {
 public:
  virtual ~TerminalLink() = default;
  TerminalLink() = default;
  TerminalLink(const TerminalLink&) = delete;
  TerminalLink& operator=(const TerminalLink&) = delete;
  TerminalLink(TerminalLink&&) = delete;
  TerminalLink& operator=(TerminalLink&&) = delete;

  /// The computer is off: the shell ends and the socket closes.
  virtual void computer_off() = 0;
};

}  // namespace korvi::service::computers
