/*
 * Carries out the files view's operations on a computer's folder with raw system calls, keeping
 * every path the person gives below the folder's root. parse_path splits the path, open_root opens
 * the root (making it if absent), and the target or its parent folder is opened through openat2
 * with RESOLVE_BENEATH. The last step then uses *at calls relative to that descriptor. refusal
 * maps each errno to a FileError with a status, a code and a sentence, and failed logs the
 * unexpected ones.
 */
#include "computers/files.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <iostream>
#include <memory>
#include <system_error>

#include "korvi/common/file_descriptor.hpp"

namespace korvi::service::computers {
namespace {

// parse_path's messages quote these numbers, so they change together.
constexpr std::size_t kNameLimit = 255;
constexpr std::size_t kPathLimit = 4096;
// Deeper folders than this are not deleted here; each level holds a descriptor open.
constexpr int kDeleteDepth = 128;

FileError bad_path(std::string message) {
  return {400, "INVALID_PATH", std::move(message)};
}

FileError outside() {
  return {403, "PATH_OUTSIDE_FOLDER", "That path leads outside the computer's folder."};
}

FileError missing(std::string_view path) {
  return {404, "FILE_NOT_FOUND", "Nothing is at " + std::string(path) + "."};
}

// Logs the cause but hides it from the person: a full disk or used quota becomes 507, anything
// else a generic 500.
FileError failed(std::string_view what, int code) {
  std::cerr << "computers: files: " << what << ": " << std::generic_category().message(code)
            << "\n";
  if (code == ENOSPC || code == EDQUOT) {
    return {507, "COMPUTER_FOLDER_FULL", "The computer's folder is full."};
  }
  return {500, "INTERNAL_ERROR", "something went wrong on our side"};
}

// The refusal for a system call's errno, worded for the path the person gave.
FileError refusal(int code, std::string_view path, std::string_view what) {
  switch (code) {
    case EXDEV:
    case ELOOP:
      // RESOLVE_BENEATH answers EXDEV for a path or link that leaves the folder; ELOOP comes from
      // links it will not follow at all.
      return outside();
    case ENOENT:
      return missing(path);
    case ENOTDIR:
      return {400, "NOT_A_FOLDER", "A part of " + std::string(path) + " is not a folder."};
    case EISDIR:
      return {400, "IS_A_FOLDER", std::string(path) + " is a folder."};
    case EEXIST:
    case ENOTEMPTY:
      return {409, "FILE_EXISTS", "Something is already at " + std::string(path) + "."};
    case ENAMETOOLONG:
      return bad_path("That path is too long.");
    default:
      return failed(what, code);
  }
}

// The form openat2 takes relative to the root: {"a","b"} gives "a/b", and no names give "." so the
// root itself opens.
std::string joined(const std::vector<std::string>& names) {
  std::string out;
  for (const auto& name : names) {
    if (!out.empty()) out += '/';
    out += name;
  }
  return out.empty() ? "." : out;
}

// The form shown back to people: {"a","b"} gives "/a/b", and no names give "/".
std::string shown(const std::vector<std::string>& names) {
  std::string out;
  for (const auto& name : names) out += "/" + name;
  return out.empty() ? "/" : out;
}

// Opens `relative` beneath `root` in one step, the way the kernel resolves it: no ".." above the
// root, no absolute link, no /proc magic link, and a rename racing the walk retried.
FileDescriptor open_beneath(int root, const std::string& relative, std::uint64_t flags) {
  open_how how{};
  how.flags = flags | O_CLOEXEC;
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
  // openat2 answers EAGAIN when a rename or mount races its walk, and EINTR when interrupted;
  // after 8 tries or any other error an empty descriptor comes back and callers read errno at
  // once.
  for (int attempt = 0; attempt < 8; ++attempt) {
    const auto fd = ::syscall(SYS_openat2, root, relative.c_str(), &how, sizeof how);
    if (fd >= 0) return FileDescriptor(static_cast<int>(fd));
    if (errno != EAGAIN && errno != EINTR) break;
  }
  return {};
}

// The folder's root, made when first needed.
FileResult<FileDescriptor> open_root(const std::filesystem::path& root) {
  std::error_code ec;
  // create_directories reports no error when the root already exists, so this runs on every call.
  std::filesystem::create_directories(root, ec);
  if (ec) return failed("make " + root.string(), ec.value());
  // O_PATH makes the root only an anchor for the *at calls; nothing is read through it.
  FileDescriptor fd(::open(root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!fd) return failed("open " + root.string(), errno);
  return fd;
}

// A path's folder, opened beneath the root, and its last name; the root itself has no name.
struct Place {
  FileDescriptor folder;
  std::string name;
};

// Opens the parent and keeps the last name apart, so create, rename and delete act on that name
// itself instead of following it. Example: "/a/b/c.txt" opens "a/b" and gives "c.txt"; "/x" opens
// the root; "/" has no names and is refused with refuse_root.
FileResult<Place> place_of(const std::filesystem::path& root, std::string_view path,
                           std::string_view refuse_root) {
  auto names = parse_path(path);
  if (!names) return names.error();
  if (names->empty()) return bad_path(std::string(refuse_root));
  auto base = open_root(root);
  if (!base) return base.error();
  std::string name = names->back();
  names->pop_back();
  FileDescriptor folder = open_beneath(base->get(), joined(*names), O_RDONLY | O_DIRECTORY);
  if (!folder) return refusal(errno, shown(*names), "open folder");
  return Place{std::move(folder), std::move(name)};
}

struct DirCloser {
  void operator()(DIR* dir) const { ::closedir(dir); }
};
using Dir = std::unique_ptr<DIR, DirCloser>;

// Opens a folder for reading its entries; `fd` stays with the caller.
Dir read_folder(int fd) {
  // closedir closes the descriptor fdopendir was given, so a duplicate is handed over and the
  // caller's fd stays open.
  const int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (copy < 0) return nullptr;
  Dir dir(::fdopendir(copy));
  // When fdopendir fails it has not taken the copy, so it is closed here.
  if (!dir) ::close(copy);
  return dir;
}

std::vector<std::string> names_in(DIR* dir) {
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name(&entry->d_name[0]);
    if (name != "." && name != "..") names.emplace_back(name);
  }
  return names;
}

// Seconds to milliseconds plus the nanoseconds cut to milliseconds: 12 s and 345678901 ns give
// 12345.
std::int64_t modified_ms(const struct stat& st) {
  return static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
}

// Deletes what `folder` holds, then the folder itself, never following a link.
int remove_tree(int parent, const std::string& name, int depth) {
  // Each level keeps its descriptor and directory stream until its entries are gone, so the depth
  // bounds both open descriptors and the stack.
  if (depth > kDeleteDepth) return ELOOP;
  FileDescriptor fd(
      ::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!fd) return errno;
  Dir dir = read_folder(fd.get());
  if (!dir) return errno;
  for (const auto& entry : names_in(dir.get())) {
    struct stat st {};
    if (::fstatat(fd.get(), entry.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      // An entry removed by something else since it was read is skipped.
      if (errno == ENOENT) continue;
      return errno;
    }
    if (S_ISDIR(st.st_mode)) {
      if (const int code = remove_tree(fd.get(), entry, depth + 1); code != 0) return code;
    } else if (::unlinkat(fd.get(), entry.c_str(), 0) != 0 && errno != ENOENT) {
      return errno;
    }
  }
  // The folder goes last because it must be empty; something added meanwhile makes this fail.
  if (::unlinkat(parent, name.c_str(), AT_REMOVEDIR) != 0) return errno;
  return 0;
}

std::string upload_name() {
  std::array<unsigned char, 8> bytes{};
  if (::getrandom(bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size())) {
    bytes.fill(0);
  }
  // Each of the 8 bytes adds two hex digits, written through a 3-byte buffer that leaves room for
  // snprintf's terminator; O_EXCL in write refuses a name already there.
  std::string out = ".upload-";
  std::array<char, 3> hex{};
  for (const auto b : bytes) {
    std::snprintf(hex.data(), hex.size(), "%02x", b);
    out += hex.data();
  }
  return out;
}

}  // namespace

FileResult<std::vector<std::string>> parse_path(std::string_view path) {
  // Checked first: the names later go to system calls as C strings, where a NUL would cut the path
  // short.
  if (path.find('\0') != std::string_view::npos) {
    return bad_path("A path can't hold a NUL character.");
  }
  if (path.empty() || path.front() != '/') {
    return bad_path("A path starts with / (the computer's folder).");
  }
  if (path.size() > kPathLimit) return bad_path("That path is too long.");
  std::vector<std::string> names;
  // Splits on '/' one name at a time, dropping empty and "." names. Example: "//a/./b/" gives
  // {"a","b"}, and "/" gives no names, the root.
  while (!path.empty()) {
    const auto slash = path.find('/');
    const auto name = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    if (name.empty() || name == ".") continue;
    if (name == "..") return bad_path("A path can't use \"..\".");
    if (name.size() > kNameLimit) return bad_path("A name is at most 255 bytes long.");
    names.emplace_back(name);
  }
  return names;
}

FileResult<std::vector<FileEntry>> ComputerFolder::list(std::string_view path) const {
  auto names = parse_path(path);
  if (!names) return names.error();
  auto base = open_root(root_);
  if (!base) return base.error();
  const auto relative = joined(*names);
  FileDescriptor fd = open_beneath(base->get(), relative, O_RDONLY | O_DIRECTORY);
  if (!fd) return refusal(errno, shown(*names), "open folder");
  Dir dir = read_folder(fd.get());
  if (!dir) return failed("read folder", errno);
  const auto prefix = names->empty() ? std::string("/") : shown(*names) + "/";
  std::vector<FileEntry> entries;
  for (auto& name : names_in(dir.get())) {
    struct stat st {};
    // An entry that vanished since readdir, or cannot be examined, is left out of the listing.
    if (::fstatat(fd.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISLNK(st.st_mode)) {
      // A link that stays inside shows as what it leads to; one that leads out stays a link,
      // listed so it can be deleted, and opens nothing.
      std::string inside = relative;
      // For the root, relative is ".", giving "./name", which resolves the same way.
      inside += '/';
      inside += name;
      // O_PATH follows the link without opening its target for reading; when RESOLVE_BENEATH
      // refuses it, st keeps the link's own stat.
      FileDescriptor target = open_beneath(base->get(), inside, O_PATH);
      struct stat followed {};
      if (target && ::fstat(target.get(), &followed) == 0) st = followed;
    }
    FileEntry entry;
    entry.dir = S_ISDIR(st.st_mode);
    entry.size = entry.dir ? 0 : static_cast<std::uint64_t>(st.st_size);
    entry.modified_ms = modified_ms(st);
    entry.path = prefix + name;
    entry.name = std::move(name);
    entries.push_back(std::move(entry));
  }
  // Folders come before files; within each, names compare byte by byte.
  std::sort(entries.begin(), entries.end(), [](const FileEntry& a, const FileEntry& b) {
    if (a.dir != b.dir) return a.dir;
    return a.name < b.name;
  });
  return entries;
}

FileResult<std::string> ComputerFolder::read(std::string_view path) const {
  auto names = parse_path(path);
  if (!names) return names.error();
  auto base = open_root(root_);
  if (!base) return base.error();
  // O_NONBLOCK keeps the open from waiting on a FIFO placed in the folder; anything not a regular
  // file is refused just below.
  FileDescriptor fd = open_beneath(base->get(), joined(*names), O_RDONLY | O_NONBLOCK);
  if (!fd) return refusal(errno, shown(*names), "open file");
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return failed("stat", errno);
  if (S_ISDIR(st.st_mode)) return refusal(EISDIR, shown(*names), "read");
  if (!S_ISREG(st.st_mode)) return bad_path("Only files can be downloaded.");
  // Checked before allocating, since the whole file is held in memory.
  if (static_cast<std::uint64_t>(st.st_size) > kFileTransferLimit) {
    return FileError{413, "FILE_TOO_LARGE", "Files over 100 MiB can't be downloaded here."};
  }
  std::string bytes;
  bytes.resize(static_cast<std::size_t>(st.st_size));
  std::size_t done = 0;
  while (done < bytes.size()) {
    const auto n = ::read(fd.get(), bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return failed("read", errno);
    if (n == 0) break;  // the file shrank meanwhile
    done += static_cast<std::size_t>(n);
  }
  // Drops the tail left unfilled when the file shrank.
  bytes.resize(done);
  return bytes;
}

FileResult<Done> ComputerFolder::write(std::string_view path, std::string_view bytes) const {
  // Writes a temporary file in the target's own folder and renames it over the target, and a
  // rename within one folder replaces in one step.
  auto place = place_of(root_, path, "The computer's folder itself can't be replaced.");
  if (!place) return place.error();
  const auto& dir = place->folder;
  const auto temporary = upload_name();
  // O_EXCL and O_NOFOLLOW make this fail rather than write through a file or link already under
  // that name.
  FileDescriptor out(::openat(dir.get(), temporary.c_str(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
  if (!out) return refusal(errno, path, "create");
  std::size_t done = 0;
  while (done < bytes.size()) {
    const auto n = ::write(out.get(), bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int code = errno;
      ::unlinkat(dir.get(), temporary.c_str(), 0);
      return failed("write", code);
    }
    done += static_cast<std::size_t>(n);
  }
  // close can report a delayed write error, so it is checked before the rename makes the file
  // visible. Example: a folder at the target makes renameat fail with EISDIR, answered as
  // IS_A_FOLDER.
  if (out.close_now() != 0 ||
      ::renameat(dir.get(), temporary.c_str(), dir.get(), place->name.c_str()) != 0) {
    const int code = errno;
    ::unlinkat(dir.get(), temporary.c_str(), 0);
    return refusal(code, path, "put file");
  }
  return Done{};
}

FileResult<Done> ComputerFolder::make_folder(std::string_view path) const {
  auto place = place_of(root_, path, "The computer's folder is already there.");
  if (!place) return place.error();
  const auto& dir = place->folder;
  // An existing name gives EEXIST, answered as FILE_EXISTS.
  if (::mkdirat(dir.get(), place->name.c_str(), 0755) != 0) {
    return refusal(errno, path, "make folder");
  }
  return Done{};
}

FileResult<Done> ComputerFolder::remove(std::string_view path) const {
  auto place = place_of(root_, path, "The computer's folder itself can't be deleted.");
  if (!place) return place.error();
  const auto& dir = place->folder;
  struct stat st {};
  // Examined without following, so a link to a folder is unlinked as a link instead of emptied.
  if (::fstatat(dir.get(), place->name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
    return refusal(errno, path, "stat");
  }
  if (S_ISDIR(st.st_mode)) {
    if (const int code = remove_tree(dir.get(), place->name, 0); code != 0) {
      // ELOOP gets its own sentence here, since refusal would call it a path outside the folder.
      if (code == ELOOP) {
        return bad_path("That folder is nested too deeply to delete here.");
      }
      return refusal(code, path, "delete folder");
    }
    return Done{};
  }
  if (::unlinkat(dir.get(), place->name.c_str(), 0) != 0) return refusal(errno, path, "delete");
  return Done{};
}

FileResult<Done> ComputerFolder::rename(std::string_view from, std::string_view to) const {
  auto source = place_of(root_, from, "The computer's folder itself can't be moved.");
  if (!source) return source.error();
  auto target = place_of(root_, to, "Nothing can take the place of the computer's folder.");
  if (!target) return target.error();
  // RENAME_NOREPLACE makes an existing target fail with EEXIST instead of being overwritten.
  // EINVAL comes from moving a folder beneath itself, as "/a" to "/a/b"; ENOENT is reported
  // against `from`, since both parent folders were already opened.
  if (::renameat2(source->folder.get(), source->name.c_str(), target->folder.get(),
                  target->name.c_str(), RENAME_NOREPLACE) != 0) {
    const int code = errno;
    if (code == EINVAL) return bad_path("A folder can't move into itself.");
    if (code == ENOENT) return missing(from);
    return refusal(code, to, "rename");
  }
  return Done{};
}

}  // namespace korvi::service::computers
