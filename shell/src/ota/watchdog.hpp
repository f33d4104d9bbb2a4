#pragma once

// Timers for the confirmation window of freshly activated bundles, one thread each.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace korvi::ota {

/// Runs each started task after its delay on a thread of its own. Destroying the object
/// stops the waits that have not fired and joins every thread, so no task outlives what it
/// refers to.
class Watchdogs {
 public:
  Watchdogs() = default;
  ~Watchdogs();
  Watchdogs(const Watchdogs&) = delete;
  Watchdogs& operator=(const Watchdogs&) = delete;
  Watchdogs(Watchdogs&&) = delete;
  Watchdogs& operator=(Watchdogs&&) = delete;

  /// Calls `task` once `delay` has passed, unless the object is destroyed first.
  void start(std::chrono::milliseconds delay, std::function<void()> task);

 private:
  std::mutex mutex_;
  std::condition_variable_any wake_;
  std::vector<std::jthread> threads_;
};

}  // namespace korvi::ota
