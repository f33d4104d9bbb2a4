#pragma once

#include <unistd.h>

#include <utility>

namespace korvi {

/// Owns a POSIX file descriptor (a file, folder, socket or event counter) and closes it when
/// it goes out of scope. A negative number means "none", as the system calls answer it.
class FileDescriptor {
 public:
  FileDescriptor() = default;
  explicit FileDescriptor(int fd) noexcept : fd_(fd) {}
  ~FileDescriptor() { reset(); }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  FileDescriptor& operator=(FileDescriptor&& other) noexcept {
    if (this != &other) reset(std::exchange(other.fd_, -1));
    return *this;
  }

  /// The descriptor, or a negative number when opening failed.
  int get() const noexcept { return fd_; }
  bool valid() const noexcept { return fd_ >= 0; }
  explicit operator bool() const noexcept { return valid(); }

  /// Closes the descriptor held so far and takes `fd` in its place.
  void reset(int fd = -1) noexcept {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }

  /// Gives the descriptor up without closing it.
  int release() noexcept { return std::exchange(fd_, -1); }

  /// Closes now, so that a failing close can be reported: answers close()'s result and leaves
  /// errno as close() set it.
  int close_now() noexcept {
    const int result = ::close(std::exchange(fd_, -1));
    return result;
  }

 private:
  int fd_ = -1;
};

}  // namespace korvi
