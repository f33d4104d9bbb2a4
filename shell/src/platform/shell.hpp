#pragma once

// The web-view shell layer: the only seam between the program and the desktop toolkit.
// Everything here is toolkit-neutral; one implementation per platform lives beside it
// (gtk/ on Linux). Code outside this folder never includes toolkit headers.

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "korvi/common/result.hpp"

namespace korvi::platform {

// Insertion-ordered, because some answers promise their key order.
using Json = nlohmann::ordered_json;

/// One file answered to the web view.
struct Asset {
  std::string bytes;
  std::string content_type;
};

/// Answers the web view's file requests for our own origin. `path` starts with '/'
/// and is already percent-decoded; implementations must answer nullopt for anything
/// that is not a plain relative name below their root.
class AssetProvider {
 public:
  virtual ~AssetProvider() = default;
  virtual std::optional<Asset> load(std::string_view path) const = 0;
};

/// Where a command's handler runs. Handlers that block (network, disk, launching
/// programs) run on a worker thread so the window stays responsive.
enum class CommandRuns { at_once, on_worker };

/// A command answers one JSON value or fails with a plain text.
using CommandAnswer = Result<Json>;
using CommandHandler = std::function<CommandAnswer(const Json& args)>;

/// Operations on the main window. Safe to call from any thread: the implementation
/// forwards them to the main thread. Each answers an error text when the window is gone.
class Window {
 public:
  virtual ~Window() = default;
  virtual void minimize() = 0;
  virtual void toggle_maximize() = 0;
  virtual void close() = 0;
  virtual bool is_maximized() const = 0;
  virtual bool is_decorated() const = 0;
  /// Starts moving the window with the pointer, as if its title bar had been pressed.
  virtual void start_dragging() = 0;
  /// Un-minimizes, shows and focuses the window; a failing step does not stop the next.
  virtual void bring_to_front() = 0;
  /// Runs a script in the top frame of the page, if the page is of our own origin.
  virtual void run_script(std::string script) = 0;
  /// The window's state flags: maximized, minimized, visible, focused.
  virtual Json state() const = 0;
};

/// One entry of the tray menu.
struct TrayMenuItem {
  std::string id;
  std::string text;
};

/// The tray icon as the program configures it.
struct TraySettings {
  std::string id;
  std::string png;  ///< Encoded PNG image.
  std::string tooltip;
  std::vector<TrayMenuItem> menu;
  std::function<void(std::string_view item_id)> on_menu;
  std::function<void()> on_primary_click;  ///< Release of the left button.
};

class Tray {
 public:
  virtual ~Tray() = default;
  /// Decodes `png` and shows it with `tooltip`. Thread-safe; the change happens on the
  /// main thread and the call waits for it so that failures can be answered. Calls made on
  /// the main thread apply at once, in the order they were made.
  virtual Result<void> set_look(const std::string& png, const std::string& tooltip) = 0;
  /// What the icon shows now (tooltip, attention colours, screen area), for diagnostics.
  virtual Json describe() const = 0;
};

/// The main window as the program configures it.
struct WindowSettings {
  std::string label = "main";
  std::string title;
  int width = 0;
  int height = 0;
  int min_width = 0;
  int min_height = 0;
  bool decorated = false;
  bool centered = true;
};

/// What the shell needs before it can create its window.
struct ShellSettings {
  std::string app_id;        ///< Reverse-DNS identifier, also names the single-instance channel.
  std::string data_dir;      ///< Persistent web data and cookies live here.
  std::string asset_scheme;  ///< Custom scheme serving our own files, e.g. "korvi-app".
  std::string start_page = "/index.html";
  WindowSettings window;
  bool automation = false;  ///< Allow WebDriver to drive the window (tests only).
  /// Print "first-paint <epoch ms>" to standard output once the page has painted
  /// (for the start-up benchmark).
  bool report_first_paint = false;
};

/// The running shell: window, web view, commands, events, tray and main-thread dispatch.
class Shell {
 public:
  virtual ~Shell() = default;

  virtual void set_asset_provider(std::shared_ptr<const AssetProvider> provider) = 0;
  /// Registers a named command callable from pages of our own origin.
  virtual void add_command(std::string name, CommandRuns runs, CommandHandler handler) = 0;
  /// Sends an event with a JSON payload to the page and to native listeners. Thread-safe.
  virtual void emit(std::string event, Json payload) = 0;
  /// Calls `handler` on the main thread for every event of that name, from either side.
  virtual void listen(std::string event, std::function<void(const Json& payload)> handler) = 0;
  /// Runs `task` on the main thread. Thread-safe.
  virtual void dispatch(std::function<void()> task) = 0;
  /// Requested once the event loop has ended. Commands running on worker threads hand it to
  /// their blocking work (downloads, requests); run() waits for them before it returns.
  virtual std::stop_token stop_token() const = 0;
  /// The window with this label, or nullptr when there is none (yet, or any more).
  virtual Window* window(std::string_view label) = 0;
  /// Creates the tray icon; must be called on the main thread.
  virtual Result<void> add_tray(TraySettings settings) = 0;
  virtual Tray* tray(std::string_view id) = 0;
  /// Runs `hook` once after the window exists and before user input is processed.
  virtual void on_setup(std::function<void()> hook) = 0;
  /// Creates the window and runs the event loop; answers the process's exit code.
  virtual int run() = 0;
  /// Ends the event loop with `code`. Thread-safe.
  virtual void exit(int code) = 0;
};

/// Builds the shell for this platform. Fails with a text when no web view can be created.
Result<std::unique_ptr<Shell>> create_shell(ShellSettings settings);

}  // namespace korvi::platform
