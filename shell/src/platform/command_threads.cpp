#include "platform/command_threads.hpp"

#include <algorithm>
#include <utility>

namespace korvi::platform {

CommandThreads::~CommandThreads() {
  join();
}

bool CommandThreads::start(std::function<void()> task) {
  const std::lock_guard lock(mutex_);
  if (stop_.stop_requested()) return false;
  reap_finished();
  Entry& entry = threads_.emplace_back();
  // The new thread marks its entry under the mutex, which this call holds until the entry
  // owns the thread, so the mark never races the assignment.
  entry.thread = std::thread([this, &entry, task = std::move(task)] {
    task();
    const std::lock_guard done_lock(mutex_);
    entry.done = true;
    changed_.notify_all();
  });
  return true;
}

void CommandThreads::request_stop() {
  // The stop source is thread-safe; taking the mutex orders the request before any start()
  // that follows, so nothing starts after the running tasks were asked to end.
  const std::lock_guard lock(mutex_);
  stop_.request_stop();
}

bool CommandThreads::wait_idle(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, timeout, [this] {
    return std::ranges::all_of(threads_, [](const Entry& entry) { return entry.done; });
  });
}

void CommandThreads::join() {
  request_stop();
  std::list<Entry> threads;
  {
    const std::lock_guard lock(mutex_);
    threads = std::move(threads_);
  }
  for (Entry& entry : threads) {
    if (entry.thread.joinable()) entry.thread.join();
  }
}

void CommandThreads::reap_finished() {
  // A finished thread has only its return left to run, so joining it here is immediate.
  for (auto it = threads_.begin(); it != threads_.end();) {
    if (it->done) {
      it->thread.join();
      it = threads_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace korvi::platform
