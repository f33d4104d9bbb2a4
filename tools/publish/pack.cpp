/*
 * Packs a folder into a gzip-compressed pax archive held in memory. sorted_entries walks the
 * folder, refuses anything but files and folders, and sorts the paths relative to it. pack_folder
 * writes one entry per path through a callback that appends the output to a string. Each entry
 * carries only its path, its type, a fixed permission and, for files, its size, with no owner or
 * times taken from disk.
 */
#include "pack.hpp"

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <memory>
#include <system_error>
#include <vector>

#include "files.hpp"

namespace korvi::publish {
namespace {

namespace fs = std::filesystem;

// Deleters let the unique_ptrs free the libarchive handles on every early return.
struct ArchiveWriteFree {
  void operator()(archive* handle) const { archive_write_free(handle); }
};
struct EntryFree {
  void operator()(archive_entry* entry) const { archive_entry_free(entry); }
};

// libarchive passes &out as target; returning the full size reports that every byte was taken.
la_ssize_t append_to_string(archive*, void* target, const void* data, size_t size) {
  static_cast<std::string*>(target)->append(static_cast<const char*>(data), size);
  return static_cast<la_ssize_t>(size);
}

Error writer_error(archive* writer) {
  const char* text = archive_error_string(writer);
  return fail(text ? text : "the archive could not be written");
}

Result<std::vector<fs::path>> sorted_entries(const fs::path& folder) {
  std::vector<fs::path> entries;
  std::error_code error;
  for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end;
       it.increment(error)) {
    // symlink_status judges a link by itself rather than by its target, so links are refused.
    const auto status = it->symlink_status();
    if (!fs::is_regular_file(status) && !fs::is_directory(status)) {
      return fail(it->path().string() + ": only files and folders go into a bundle");
    }
    // For folder "dist", the file "dist/css/a.css" becomes "css/a.css".
    entries.push_back(it->path().lexically_relative(folder));
  }
  if (error) return fail(folder.string() + ": " + error.message());
  // Paths compare element by element, so a folder such as "css" sorts before "css/a.css".
  std::sort(entries.begin(), entries.end());
  return entries;
}

}  // namespace

Result<std::string> pack_folder(const fs::path& folder) {
  auto entries = sorted_entries(folder);
  if (!entries) return entries.error();
  std::string out;
  std::unique_ptr<archive, ArchiveWriteFree> writer(archive_write_new());
  if (!writer) return fail("the archive could not be written");
  if (archive_write_add_filter_gzip(writer.get()) != ARCHIVE_OK ||
      archive_write_set_format_pax_restricted(writer.get()) != ARCHIVE_OK ||
      archive_write_open2(writer.get(), &out, nullptr, append_to_string, nullptr, nullptr) !=
          ARCHIVE_OK) {
    return writer_error(writer.get());
  }
  for (const auto& relative : *entries) {
    const fs::path full = folder / relative;
    std::unique_ptr<archive_entry, EntryFree> entry(archive_entry_new());
    // generic_string gives '/' separators on every platform.
    archive_entry_set_pathname_utf8(entry.get(), relative.generic_string().c_str());
    std::string content;
    if (fs::is_directory(full)) {
      archive_entry_set_filetype(entry.get(), AE_IFDIR);
      archive_entry_set_perm(entry.get(), 0755);
    } else {
      auto read = read_file(full);
      if (!read) return read.error();
      content = std::move(*read);
      archive_entry_set_filetype(entry.get(), AE_IFREG);
      archive_entry_set_perm(entry.get(), 0644);
      archive_entry_set_size(entry.get(), static_cast<la_int64_t>(content.size()));
    }
    if (archive_write_header(writer.get(), entry.get()) != ARCHIVE_OK) {
      return writer_error(writer.get());
    }
    // Folders and empty files have no data to write.
    if (!content.empty() && archive_write_data(writer.get(), content.data(), content.size()) !=
                                static_cast<la_ssize_t>(content.size())) {
      return writer_error(writer.get());
    }
  }
  // Closing flushes the last compressed bytes, so out is complete only after this succeeds.
  if (archive_write_close(writer.get()) != ARCHIVE_OK) return writer_error(writer.get());
  return out;
}

}  // namespace korvi::publish
