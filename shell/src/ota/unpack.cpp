// Unpacking a bundle archive without trusting its paths: libarchive only decodes, and every
// file is created by us, relative to a descriptor of the working folder, never through a link.

#include "ota/unpack.hpp"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <cerrno>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "korvi/common/errno_error.hpp"
#include "korvi/common/file_descriptor.hpp"

namespace korvi::ota {
namespace {

// A deleter, so that every return path of unpack_bundle frees the libarchive reader.
struct ArchiveReadFree {
  void operator()(archive* handle) const { archive_read_free(handle); }
};
using ArchiveReader = std::unique_ptr<archive, ArchiveReadFree>;

// libarchive may have no message for a failure; in that case a fixed text is used instead.
Error reader_error(archive* reader) {
  const char* text = archive_error_string(reader);
  return fail(text ? text : "the bundle archive could not be read");
}

// A backslash also counts as a separator, so an entry like "a\..\b" cannot slip a ".." part past
// the check.
bool is_separator(char c) {
  return c == '/' || c == '\\';
}

// Opens (creating when missing) each folder of `folders` below `root`. O_NOFOLLOW with
// O_DIRECTORY refuses links and files, so an earlier entry can never redirect a later one.
Result<FileDescriptor> open_folders(const FileDescriptor& root,
                                    const std::vector<std::string>& folders, std::size_t count,
                                    std::string_view path) {
  // Starts from a separate descriptor of root, so moving each next folder into current closes only
  // the previous folder, never root.
  FileDescriptor current(::openat(root.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!current.valid()) return errno_error(path);
  for (std::size_t i = 0; i < count; ++i) {
    const char* name = folders[i].c_str();
    // EEXIST is accepted, so repeated folder entries and files with a shared parent reuse the
    // folder. The O_DIRECTORY | O_NOFOLLOW open that follows is what rejects a file or link with
    // that name.
    if (::mkdirat(current.get(), name, 0755) != 0 && errno != EEXIST) return errno_error(path);
    FileDescriptor next(
        ::openat(current.get(), name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!next.valid()) return errno_error(path);
    current = std::move(next);
  }
  return current;
}

Result<void> write_all(int fd, const char* data, std::size_t size, std::string_view path) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno_error(path);
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return {};
}

Result<void> write_file(archive* reader, const FileDescriptor& root,
                        const std::vector<std::string>& parts, std::string_view path) {
  // Opens every part except the last as a folder; the last part is the file name. parts is never
  // empty here, because unpack_bundle rejects an empty list before calling.
  auto parent = open_folders(root, parts, parts.size() - 1, path);
  if (!parent) return parent.error();
  // O_NOFOLLOW refuses a symlink at the final name, and O_NONBLOCK keeps the open from blocking if
  // the name is a FIFO. The fstat below then rejects anything that is not a regular file, with
  // EEXIST.
  FileDescriptor file(::openat(parent->get(), parts.back().c_str(),
                               O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                               0644));
  if (!file.valid()) return errno_error(path);
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) return errno_error(path);
  if (!S_ISREG(info.st_mode)) return errno_error(path, EEXIST);
  // The buffer is 64 KiB (1 << 16 = 65536 bytes). The current entry's data is streamed through it
  // until the reader returns 0.
  std::array<char, 1 << 16> buffer{};
  for (;;) {
    const la_ssize_t got = archive_read_data(reader, buffer.data(), buffer.size());
    if (got < 0) return reader_error(reader);
    if (got == 0) break;
    auto wrote = write_all(file.get(), buffer.data(), static_cast<std::size_t>(got), path);
    if (!wrote) return wrote;
  }
  return {};
}

}  // namespace

// Examples: "./a//b/c.txt" gives {"a", "b", "c.txt"}. "a/../b" fails on "..", "C:x" fails as a
// drive prefix, and "/etc" and "\\server" fail on the leading separator.
Result<std::vector<std::string>> bundle_path_parts(std::string_view path) {
  auto unsafe = [&] { return fail("unsafe path in the bundle: " + std::string(path)); };
  if (path.empty() || is_separator(path.front())) return unsafe();
  if (path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':') {
    return unsafe();
  }
  std::vector<std::string> parts;
  std::size_t start = 0;
  // The <= lets the loop visit the empty part after a trailing separator; "a/" gives {"a"}, and
  // the loop ends once start passes the end.
  while (start <= path.size()) {
    std::size_t end = start;
    while (end < path.size() && !is_separator(path[end])) ++end;
    const std::string_view part = path.substr(start, end - start);
    if (part == "..") return unsafe();
    if (!part.empty() && part != ".") parts.emplace_back(part);
    start = end + 1;
  }
  return parts;
}

Result<void> unpack_bundle(std::string_view archive_bytes,
                           const std::filesystem::path& working_folder) {
  ArchiveReader reader(archive_read_new());
  if (!reader) return fail("the bundle archive could not be read");
  archive_read_support_filter_gzip(reader.get());
  archive_read_support_format_tar(reader.get());
  // archive_read_open_memory reads the bytes in place, so archive_bytes must outlive the reader.
  if (archive_read_open_memory(reader.get(), archive_bytes.data(), archive_bytes.size()) !=
      ARCHIVE_OK) {
    return reader_error(reader.get());
  }
  // The working folder itself may not be a symlink; every later path is resolved relative to this
  // descriptor.
  const FileDescriptor root(
      ::open(working_folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!root.valid()) return errno_error(working_folder.string());

  for (;;) {
    archive_entry* entry = nullptr;
    const int rc = archive_read_next_header(reader.get(), &entry);
    if (rc == ARCHIVE_EOF) break;
    // ARCHIVE_WARN is tolerated; only lower codes, which are failures, end the unpack.
    if (rc < ARCHIVE_WARN) return reader_error(reader.get());
    const char* utf8 = archive_entry_pathname_utf8(entry);
    const char* raw = utf8 ? utf8 : archive_entry_pathname(entry);
    const std::string_view path = raw ? raw : "";
    // The path is checked before the entry type, so an unsafe name fails the whole unpack even on
    // a link or device entry that would otherwise be skipped.
    auto parts = bundle_path_parts(path);
    if (!parts) return parts.error();
    // A hard link reads as a regular file with no data; it is skipped like every link.
    if (archive_entry_hardlink(entry) != nullptr) continue;
    const auto type = archive_entry_filetype(entry);
    // Symlinks, devices and other kinds match neither branch; their data is never read, and the
    // next header call moves past it.
    if (type == AE_IFDIR) {
      auto folder = open_folders(root, *parts, parts->size(), path);
      if (!folder) return folder.error();
    } else if (type == AE_IFREG) {
      // An entry that reduces to no parts, such as "." or "./", has no file name to create.
      if (parts->empty()) return fail("unsafe path in the bundle: " + std::string(path));
      auto written = write_file(reader.get(), root, *parts, path);
      if (!written) return written;
    }
  }
  return {};
}

}  // namespace korvi::ota
