#pragma once

// clang-format off
// Boost 1.74's awaitable.hpp uses std::exchange without including <utility>.
#include <utility>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/steady_timer.hpp>
// clang-format on
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "computers/tab.hpp"
#include "computers/terminal_link.hpp"
#include "korvi/common/result.hpp"

namespace korvi::service::computers {

class Chromium;
class DevTools;

/// What every computer of a service shares.
struct Settings {
  std::string chromium = "/usr/bin/chromium";
  std::filesystem::path root;               ///< One folder per workspace beneath it.
  std::int64_t idle_ms = 10LL * 60 * 1000;  ///< A bot's tab closes after this long unused.
  std::string bwrap = "/usr/bin/bwrap";     ///< The sandbox every terminal's shell runs in.
};

/// The most tabs one bot keeps open; opening another closes its least recently used.
inline constexpr std::size_t kTabsPerBot = 5;

/// A workspace's computer: one Chromium with a profile kept in the workspace's folder, its tabs
/// and their viewers. Off → starting → running; turning off ends the browser and keeps the
/// profile, and a browser that crashes leaves the computer off, ready to start again.
class Computer : public std::enable_shared_from_this<Computer> {
 public:
  enum class State { kOff, kStarting, kRunning };

  Computer(boost::asio::any_io_executor executor, std::string org_id, const Settings& settings);
  ~Computer();
  Computer(const Computer&) = delete;
  Computer& operator=(const Computer&) = delete;
  Computer(Computer&&) = delete;
  Computer& operator=(Computer&&) = delete;

  /// {`state`, `tabs`}, the tabs newest first.
  nlohmann::json status() const;
  State state() const;

  /// Answers why the computer may not start now (its sentence), or nothing when it may.
  using StartGate = std::function<std::optional<std::string>()>;
  /// Sets the check every start passes, whoever asks for it.
  void set_start_gate(StartGate gate);

  /// Starts the browser unless it runs or is starting; fails when it cannot be launched or the
  /// start gate refuses.
  Result<void> turn_on();
  /// Ends the browser; the profile and the files stay.
  void turn_off();

  /// Opens a tab for `owner` ("user" or a bot id, with its name in `label`) on `url` (a checked
  /// web address, or empty for a blank tab), starting the computer first when needed. Answers the
  /// tab's id.
  boost::asio::awaitable<Result<std::string>> open_tab(std::string owner, std::string label,
                                                       std::string url);
  /// Closes a tab; false when there is no such tab.
  bool close_tab(const std::string& tab_id);
  /// The newest tab of `owner`, if any.
  std::optional<std::string> newest_tab(const std::string& owner) const;

  /// Adds a viewer to a tab and answers its `tab` message (nothing when there is no such tab).
  /// The viewer gets the newest frame at once when there is one.
  std::optional<nlohmann::json> watch(const std::string& tab_id, std::weak_ptr<Viewer> viewer);
  void unwatch(const std::string& tab_id, const Viewer* viewer);
  /// Handles a control message of a viewer from `user_id` (take over, hand back, navigate,
  /// history, input); answers the error to show, or nothing.
  std::optional<std::string> command(const std::string& tab_id, const std::string& user_id,
                                     const nlohmann::json& message);
  /// Opens `url` in a tab on behalf of its bot; refused while a person controls the tab.
  Result<void> bot_navigate(const std::string& tab_id, const std::string& url);
  /// Whether a person controls the tab now (the bot waits meanwhile).
  bool person_in_control(const std::string& tab_id) const;

  /// Counts a terminal as open on the computer, so that it ends when the computer turns off;
  /// false when the computer is off.
  bool attach_terminal(std::weak_ptr<TerminalLink> terminal);
  void detach_terminal(const TerminalLink* terminal);

  /// The workspace's computer folder: the files the terminal and the files view see.
  std::filesystem::path files_folder() const;
  /// The browser's process id while one runs, else -1.
  int browser_pid() const;

  /// The whole seconds the computer ran since the last call (at `now_ms`, epoch milliseconds);
  /// the part of a second left over is kept for the next call.
  std::int64_t take_run_seconds(std::int64_t now_ms);

 private:
  void launch_locked();
  void on_event(std::uint64_t generation, const nlohmann::json& message);
  void on_closed(std::uint64_t generation);
  void forget_tabs_locked();
  void end_terminals_locked();
  void remove_tab_locked(const std::string& tab_id);
  void broadcast_tab_locked(const Tab& tab);
  void start_cast_locked(Tab& tab);
  void arm_idle_timer();
  void close_idle_tabs();
  void touch_locked(Tab& tab);
  void stop_clock_locked();
  Tab* find_locked(const std::string& tab_id);
  void send_locked(const Tab& tab, const std::string& method, nlohmann::json params);

  boost::asio::any_io_executor executor_;
  std::string org_id_;
  const Settings& settings_;
  mutable std::mutex mutex_;
  State state_ = State::kOff;
  std::unique_ptr<Chromium> browser_;
  std::shared_ptr<DevTools> devtools_;
  std::uint64_t generation_ = 0;  ///< Tells a stopped browser's late events from the current one's.
  bool stopping_ = false;         ///< The browser was asked to close and has not exited yet.
  bool start_after_stop_ = false;
  std::map<std::string, Tab> tabs_;
  std::vector<std::weak_ptr<TerminalLink>> terminals_;
  StartGate gate_;
  std::int64_t running_since_ms_ = 0;  ///< When the run not yet taken began; 0 while not running.
  std::int64_t run_ms_ = 0;            ///< Running time not yet taken.
  boost::asio::steady_timer idle_timer_;
  boost::asio::steady_timer stop_timer_;
};

}  // namespace korvi::service::computers
