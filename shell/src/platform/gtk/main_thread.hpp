#pragma once

// Forwarding work to the GTK main thread, where every window, web view and tray call
// must happen.

#include <functional>
#include <future>
#include <type_traits>

namespace korvi::platform::gtk {

/// Marks the calling thread as the main thread; called once before the event loop.
void mark_main_thread();

/// True on the thread that runs the event loop.
bool on_main_thread();

/// Queues `task` to run on the main thread. Safe from any thread.
void run_on_main(std::function<void()> task);

/// Runs `task` on the main thread and waits for its result (directly when already there).
template <typename F>
auto run_on_main_and_wait(F task) -> std::invoke_result_t<F> {
  using R = std::invoke_result_t<F>;
  if (on_main_thread()) return task();
  std::promise<R> promise;
  auto future = promise.get_future();
  run_on_main([&promise, &task] {
    if constexpr (std::is_void_v<R>) {
      task();
      promise.set_value();
    } else {
      promise.set_value(task());
    }
  });
  return future.get();
}

}  // namespace korvi::platform::gtk
