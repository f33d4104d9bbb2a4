/*
 * Each start adds a jthread that waits on the shared condition variable until its delay passes or
 * a stop is requested, and runs the task only in the first case. The destructor requests a stop on
 * every thread, wakes them all, and joins them when the jthreads are destroyed.
 */
#include "ota/watchdog.hpp"

namespace korvi::ota {

Watchdogs::~Watchdogs() {
  std::vector<std::jthread> threads;
  {
    std::lock_guard lock(mutex_);
    threads = std::move(threads_);
  }
  for (auto& thread : threads) thread.request_stop();
  wake_.notify_all();
  // jthread joins on destruction.
}

void Watchdogs::start(std::chrono::milliseconds delay, std::function<void()> task) {
  std::lock_guard lock(mutex_);
  threads_.emplace_back([this, delay, task = std::move(task)](std::stop_token stop) {
    {
      std::unique_lock wait_lock(mutex_);
      const bool stopped =
          wake_.wait_for(wait_lock, stop, delay, [&stop] { return stop.stop_requested(); });
      if (stopped) return;
    }
    task();
  });
}

}  // namespace korvi::ota
