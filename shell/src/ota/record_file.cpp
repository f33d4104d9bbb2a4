/*
 * Lays out the update folder, with the record in state.json and each bundle in bundles/<version>,
 * and loads, saves and prunes them. Saving writes a temporary file, flushes and closes it, renames
 * it over the record and then flushes the folder, so a crash leaves either the old or the new
 * record in place.
 */
#include "ota/record_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <iterator>
#include <sstream>

#include "korvi/common/errno_error.hpp"
#include "korvi/common/file_descriptor.hpp"

namespace korvi::ota {
namespace fs = std::filesystem;
namespace {

Error system_error(const std::string& what, const fs::path& path) {
  return errno_error(what + " " + path.string());
}

Result<void> write_all(int fd, std::string_view bytes, const fs::path& path) {
  // Loops because write may store fewer bytes than asked; an interrupted call is retried.
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return system_error("Can't write", path);
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return {};
}

}  // namespace

fs::path record_path(const fs::path& update_dir) {
  return update_dir / "state.json";
}

fs::path bundles_path(const fs::path& update_dir) {
  return update_dir / "bundles";
}

fs::path bundle_folder(const fs::path& update_dir, const std::string& version) {
  return bundles_path(update_dir) / version;
}

std::optional<UpdateRecord> load_record(const fs::path& update_dir) {
  std::ifstream in(record_path(update_dir), std::ios::binary);
  // A missing or unreadable file answers nothing, and reconcile then starts from a fresh record.
  if (!in) return std::nullopt;
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) return std::nullopt;
  return parse_record(text);
}

Result<void> save_record(const fs::path& update_dir, const UpdateRecord& record) {
  std::error_code error;
  fs::create_directories(update_dir, error);
  if (error) return fail("Can't create " + update_dir.string() + ": " + error.message());
  const fs::path target = record_path(update_dir);
  const fs::path temporary = update_dir / "state.json.tmp";
  const std::string text = serialise_record(record);
  {
    // Truncating reuses a temporary left by a failed earlier save; mode 0600 keeps the file to its
    // owner.
    FileDescriptor file(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    if (!file) return system_error("Can't write", temporary);
    if (auto written = write_all(file.get(), text, temporary); !written) return written;
    if (::fsync(file.get()) != 0) return system_error("Can't flush", temporary);
    // Closed explicitly so that a failing close is reported before the rename publishes the file.
    if (file.close_now() != 0) return system_error("Can't close", temporary);
  }
  if (::rename(temporary.c_str(), target.c_str()) != 0)
    return system_error("Can't replace", target);
  // The rename lives in the directory; without this it may not survive a power cut.
  FileDescriptor folder(::open(update_dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // Failure to open or flush the folder is ignored, since the record file itself is already
  // replaced.
  if (folder.get() >= 0) ::fsync(folder.get());
  return {};
}

void prune_bundles(const fs::path& update_dir, const std::vector<std::string>& keep) {
  std::error_code error;
  fs::directory_iterator entries(bundles_path(update_dir), error);
  // No bundles folder means nothing to prune.
  if (error) return;
  std::vector<fs::path> doomed;
  for (const auto& entry : entries) {
    const std::string name = entry.path().filename().string();
    if (std::find(keep.begin(), keep.end(), name) == keep.end()) doomed.push_back(entry.path());
  }
  // Paths are collected first and removed after the iteration ends, so removals do not disturb it;
  // removal errors are ignored.
  for (const auto& path : doomed) fs::remove_all(path, error);
}

}  // namespace korvi::ota
