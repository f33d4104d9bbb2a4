#pragma once

#include <filesystem>
#include <mutex>
#include <optional>
#include <shared_mutex>

namespace korvi::ota {

/// The bundle folder the web view is served from, or none for the compiled-in interface.
/// Shared by the update manager (which changes it) and the asset provider (which reads it
/// on every request), hence the reader-writer lock.
class ServingRoot {
 public:
  /// A copy of the current root, taken under the read lock.
  std::optional<std::filesystem::path> get() const {
    std::shared_lock lock(mutex_);
    return root_;
  }
  /// Replaces the root under the write lock.
  void set(std::optional<std::filesystem::path> root) {
    std::unique_lock lock(mutex_);
    root_ = std::move(root);
  }

 private:
  mutable std::shared_mutex mutex_;
  std::optional<std::filesystem::path> root_;
};

}  // namespace korvi::ota
