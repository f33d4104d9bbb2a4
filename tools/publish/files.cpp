/*
 * Reads and writes whole files for the publish tool, turning each failure into an error that names
 * the path and the system's message. A write goes to a sibling ".tmp" file that is created with
 * the requested mode, fully written, flushed to disk, and only then renamed over the target.
 */
#include "files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

namespace korvi::publish {

namespace {

Error system_error(const std::filesystem::path& path) {
  // strerror reads errno at the time of the call, so this must run right after the failing call,
  // before anything else can change errno.
  return fail(path.string() + ": " + std::strerror(errno));
}

}  // namespace

Result<std::string> read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return system_error(path);
  std::ostringstream content;
  content << in.rdbuf();
  if (in.bad()) return system_error(path);
  return content.str();
}

Result<void> write_file(const std::filesystem::path& path, std::string_view content,
                        Access access) {
  std::error_code error;
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), error);
  if (error) return fail(path.parent_path().string() + ": " + error.message());
  const auto temporary = std::filesystem::path(path.string() + ".tmp");
  // The mode is set at creation so a secret key is never readable by others, not even briefly.
  const mode_t mode = access == Access::owner_only ? 0600 : access == Access::program ? 0755 : 0644;
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
  if (fd < 0) return system_error(temporary);
  bool ok = true;
  std::size_t done = 0;
  // write may take fewer bytes than asked, so the loop resumes at the offset reached, and retries
  // a call interrupted by a signal.
  while (ok && done < content.size()) {
    const ssize_t wrote = ::write(fd, content.data() + done, content.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    ok = wrote >= 0;
    if (ok) done += static_cast<std::size_t>(wrote);
  }
  // An existing temporary keeps its old mode through O_CREAT, hence the explicit change.
  ok = ok && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
  // close can overwrite errno, so the first failure's errno is kept and restored below, and the
  // error reports the real cause.
  const int saved = errno;
  // A close failure matters only when everything before it succeeded; otherwise the earlier
  // failure is the one reported.
  if (::close(fd) != 0 && ok) return system_error(temporary);
  if (!ok) {
    errno = saved;
    return system_error(temporary);
  }
  if (::rename(temporary.c_str(), path.c_str()) != 0) return system_error(path);
  return {};
}

}  // namespace korvi::publish
