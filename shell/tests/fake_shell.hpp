#pragma once

// A stand-in for platform::Shell in unit tests: commands land in a map and are called
// directly on the test's thread; events are recorded; main-thread tasks run at once.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

#include "platform/shell.hpp"

namespace korvi::testing {

/// A stand-in main window: counts bring-to-front requests and records the scripts run in
/// its page, which a test can wait for (the watchdog runs them from its own thread).
class FakeWindow : public platform::Window {
 public:
  void minimize() override {}
  void toggle_maximize() override {}
  void close() override {}
  bool is_maximized() const override { return false; }
  bool is_decorated() const override { return false; }
  void start_dragging() override {}
  void bring_to_front() override { ++brought; }
  void run_script(std::string script) override {
    const std::lock_guard lock(mutex_);
    scripts_.push_back(std::move(script));
    changed_.notify_all();
  }
  platform::Json state() const override { return platform::Json::object(); }

  std::vector<std::string> wait_for_script(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, timeout, [this] { return !scripts_.empty(); });
    return scripts_;
  }

  std::atomic<int> brought = 0;

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> scripts_;
};

class FakeShell : public platform::Shell {
 public:
  struct Command {
    platform::CommandRuns runs = platform::CommandRuns::at_once;
    platform::CommandHandler handler;
  };

  /// Calls a registered command as the page would; unknown names fail the call.
  platform::CommandAnswer call(const std::string& name, const platform::Json& args) {
    auto it = commands.find(name);
    if (it == commands.end()) return fail("No such command: " + name);
    return it->second.handler(args);
  }

  bool has(const std::string& name) const { return commands.contains(name); }

  void set_asset_provider(std::shared_ptr<const platform::AssetProvider> p) override {
    asset_provider = std::move(p);
  }
  void add_command(std::string name, platform::CommandRuns runs,
                   platform::CommandHandler handler) override {
    commands[std::move(name)] = Command{runs, std::move(handler)};
  }
  void emit(std::string event, platform::Json payload) override {
    emitted.emplace_back(event, payload);
    for (auto& [name, handler] : listeners) {
      if (name == event) handler(payload);
    }
  }
  void listen(std::string event,
              std::function<void(const platform::Json& payload)> handler) override {
    listeners.emplace_back(std::move(event), std::move(handler));
  }
  void dispatch(std::function<void()> task) override { task(); }
  std::stop_token stop_token() const override { return stopping.get_token(); }
  platform::Window* window(std::string_view label) override {
    return label == "main" ? main_window : nullptr;
  }
  Result<void> add_tray(platform::TraySettings settings) override {
    tray_settings = std::move(settings);
    return {};
  }
  platform::Tray* tray(std::string_view) override { return main_tray; }
  void on_setup(std::function<void()> hook) override { setup_hooks.push_back(std::move(hook)); }
  int run() override {
    for (auto& hook : setup_hooks) hook();
    return exit_code;
  }
  void exit(int code) override { exit_code = code; }

  std::map<std::string, Command> commands;
  std::vector<std::pair<std::string, platform::Json>> emitted;
  std::vector<std::pair<std::string, std::function<void(const platform::Json&)>>> listeners;
  std::vector<std::function<void()>> setup_hooks;
  std::shared_ptr<const platform::AssetProvider> asset_provider;
  std::optional<platform::TraySettings> tray_settings;
  platform::Window* main_window = nullptr;  ///< What window("main") answers.
  platform::Tray* main_tray = nullptr;      ///< What tray(id) answers.
  int exit_code = 0;
  std::stop_source stopping;  ///< What stop_token() follows.
};

}  // namespace korvi::testing
