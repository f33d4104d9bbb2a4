/*
 * Registers window-control commands that each look up the main window on every call and apply one
 * action to it, plus event.emit, which forwards an event named by the page, with its payload,
 * through the shell. Only event.emit reads its arguments, and every command captures the shell by
 * reference, so the shell must outlive them.
 */
#include "lib/window_commands.hpp"

#include <functional>

#include "lib/app_identity.hpp"

namespace korvi {

using platform::CommandAnswer;
using platform::CommandRuns;
using platform::Json;
using platform::Window;

namespace {

CommandAnswer with_window(platform::Shell& shell, const std::function<Json(Window&)>& action) {
  Window* window = shell.window(app_identity::kMainWindow);
  // Looking the window up per call lets commands that arrive after the window is gone answer an
  // error instead of acting on a stale pointer.
  if (window == nullptr) return fail("The main window is gone");
  return action(*window);
}

void add(platform::Shell& shell, const char* name, CommandRuns runs,
         std::function<Json(Window&)> action) {
  shell.add_command(name, runs, [&shell, action = std::move(action)](const Json&) {
    return with_window(shell, action);
  });
}

}  // namespace

void register_window_commands(platform::Shell& shell) {
  add(shell, "window.minimize", CommandRuns::at_once, [](Window& w) {
    w.minimize();
    return Json(nullptr);
  });
  add(shell, "window.toggle_maximize", CommandRuns::at_once, [](Window& w) {
    w.toggle_maximize();
    return Json(nullptr);
  });
  add(shell, "window.close", CommandRuns::at_once, [](Window& w) {
    w.close();
    return Json(nullptr);
  });
  add(shell, "window.start_dragging", CommandRuns::at_once, [](Window& w) {
    w.start_dragging();
    return Json(nullptr);
  });
  add(shell, "window.is_maximized", CommandRuns::at_once,
      [](Window& w) { return Json(w.is_maximized()); });
  add(shell, "window.is_decorated", CommandRuns::at_once,
      [](Window& w) { return Json(w.is_decorated()); });
  add(shell, "window.state", CommandRuns::at_once, [](Window& w) { return w.state(); });

  shell.add_command(
      "event.emit", CommandRuns::at_once, [&shell](const Json& args) -> CommandAnswer {
        // Arguments that are not an object fail here too, since they hold no "event" key.
        if (!args.contains("event") || !args["event"].is_string()) {
          return fail("The argument 'event' must be text");
        }
        // A missing payload is emitted as null.
        shell.emit(args["event"].get<std::string>(), args.value("payload", Json(nullptr)));
        return Json(nullptr);
      });
}

}  // namespace korvi
