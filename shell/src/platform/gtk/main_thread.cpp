#include "platform/gtk/main_thread.hpp"

#include <glib.h>

#include <memory>
#include <thread>

namespace korvi::platform::gtk {
namespace {

std::thread::id main_thread_id;  // NOLINT(cppcoreguidelines-avoid-non-const-global-variables): set
                                 // once at start-up

gboolean run_task(gpointer data) {
  (*static_cast<std::function<void()>*>(data))();
  return G_SOURCE_REMOVE;
}

void free_task(gpointer data) {
  // Ownership of the task went to GLib in run_on_main; it comes back here exactly once.
  std::unique_ptr<std::function<void()>> owned(static_cast<std::function<void()>*>(data));
}

}  // namespace

void mark_main_thread() {
  main_thread_id = std::this_thread::get_id();
}

bool on_main_thread() {
  return std::this_thread::get_id() == main_thread_id;
}

void run_on_main(std::function<void()> task) {
  auto owned = std::make_unique<std::function<void()>>(std::move(task));
  g_idle_add_full(G_PRIORITY_DEFAULT, run_task, owned.release(), free_task);
}

}  // namespace korvi::platform::gtk
