#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace korvi::service::computers {

/// The largest file the files view moves in one piece, up or down.
inline constexpr std::uint64_t kFileTransferLimit = std::uint64_t{100} * 1024 * 1024;

/// Why a file operation was refused: the answer's status, its code and a sentence for people.
struct FileError {
  unsigned status = 400;
  std::string code;
  std::string message;
};

/// A value, or the refusal of the operation that was to give it.
template <typename T>
class FileResult {
 public:
  FileResult(T value) : state_(std::move(value)) {}          // NOLINT: implicit by design
  FileResult(FileError error) : state_(std::move(error)) {}  // NOLINT: implicit by design

  explicit operator bool() const { return state_.index() == 0; }
  T& operator*() { return std::get<0>(state_); }
  T* operator->() { return &std::get<0>(state_); }
  const FileError& error() const { return std::get<1>(state_); }

 private:
  std::variant<T, FileError> state_;
};

/// Stands for "nothing" in a FileResult.
struct Done {};

/// A path on the computer ("/" is the computer's folder) checked and split into its names. A
/// path must begin with "/"; "." and empty names are dropped; "..", NUL characters, names over
/// 255 bytes and paths over 4096 bytes are refused.
FileResult<std::vector<std::string>> parse_path(std::string_view path);

/// One entry of a listing.
struct FileEntry {
  std::string name;
  std::string path;  ///< On the computer, from "/".
  bool dir = false;
  std::uint64_t size = 0;
  std::int64_t modified_ms = 0;
};

/// The computer's folder as the files view and its transfers use it. Every path is resolved
/// beneath the folder by the system itself, in one step (openat2 with RESOLVE_BENEATH), so
/// neither "..", nor a symbolic link that leads out, nor a link swapped in meanwhile by the
/// computer's shell reaches anything outside it.
class ComputerFolder {
 public:
  explicit ComputerFolder(std::filesystem::path root) : root_(std::move(root)) {}

  /// The entries of a folder: folders first, then files, each by name.
  FileResult<std::vector<FileEntry>> list(std::string_view path) const;
  /// A file's bytes; files over kFileTransferLimit are refused.
  FileResult<std::string> read(std::string_view path) const;
  /// Puts `bytes` at `path`, replacing a file there, in one step: a reader sees the old file or
  /// the new one, never a part.
  FileResult<Done> write(std::string_view path, std::string_view bytes) const;
  FileResult<Done> make_folder(std::string_view path) const;
  /// Deletes a file, a link or a folder with all it holds.
  FileResult<Done> remove(std::string_view path) const;
  /// Moves `from` to `to`, which must not exist yet.
  FileResult<Done> rename(std::string_view from, std::string_view to) const;

 private:
  std::filesystem::path root_;
};

}  // namespace korvi::service::computers
