#pragma once

// The threads that run commands away from the main thread.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <list>
#include <mutex>
#include <stop_token>
#include <thread>

namespace korvi::platform {

/// Runs each task on a thread of its own (commands may block for long, such as downloads)
/// and keeps every thread owned: finished ones are joined as new ones start, and the
/// destructor asks the running ones to stop and joins them, so no task outlives the objects
/// it uses.
class CommandThreads {
 public:
  CommandThreads() = default;
  ~CommandThreads();
  CommandThreads(const CommandThreads&) = delete;
  CommandThreads& operator=(const CommandThreads&) = delete;
  CommandThreads(CommandThreads&&) = delete;
  CommandThreads& operator=(CommandThreads&&) = delete;

  /// Runs `task` on a new thread; answers false, without running it, once stopping.
  bool start(std::function<void()> task);
  /// Requested by request_stop(); tasks hand it to their blocking work to end early.
  std::stop_token stop_token() const { return stop_.get_token(); }
  /// Refuses new tasks and asks the running ones to end.
  void request_stop();
  /// Waits up to `timeout` for the running tasks; true when none is left.
  bool wait_idle(std::chrono::milliseconds timeout);
  /// Stops, waits for every task and joins its thread.
  void join();

 private:
  struct Entry {
    std::thread thread;
    bool done = false;
  };

  void reap_finished();

  std::stop_source stop_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::list<Entry> threads_;
};

}  // namespace korvi::platform
