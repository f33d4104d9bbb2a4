/*
 * Runs one workspace's headless browser and its tabs behind a single mutex: every `_locked` method
 * expects `mutex_` to be held, and the public methods take it themselves. `turn_on` passes the
 * start gate, makes the folders and calls `launch_locked`, which starts Chromium and its DevTools
 * connection and moves the computer to running on the first answer. Browser events arrive in
 * `on_event` and the end of the pipe arrives in `on_closed`. Both are tagged with the launch's
 * generation, so a replaced browser's late callbacks do nothing. Tabs record who controls them,
 * fan screencast frames out to viewers, and bot tabs are closed by a repeating idle check.
 */
#include "computers/computer.hpp"

#include <algorithm>
#include <boost/asio/use_awaitable.hpp>
#include <chrono>
#include <csignal>

#include "computers/chromium.hpp"
#include "computers/devtools.hpp"
#include "computers/input.hpp"
#include "core/time.hpp"
#include "korvi/common/base64.hpp"

namespace korvi::service::computers {

namespace asio = boost::asio;
using Json = nlohmann::json;

namespace {

// How long a closing browser gets to write its profile (cookies, sign-ins) before it is ended.
constexpr auto kCloseGrace = std::chrono::seconds(10);
// How long an opening tab waits for the computer to start.
constexpr auto kStartWait = std::chrono::seconds(60);
// Sent as the JPEG quality of every screencast that `start_cast_locked` starts.
constexpr int kJpegQuality = 70;
// Pages report their title through a binding as it changes (scripts rename pages, and a click
// may be all it takes), which target events do not reliably carry.
constexpr std::string_view kTitleBinding = "korviTitle";
// Installed in each tab's new documents by `open_tab`. It calls the binding only when the title
// differs from the last one it sent, so mutations that leave the title alone send nothing. It
// stays quiet in a document where the binding is not installed.
constexpr std::string_view kTitleWatch = R"js((() => {
  let last = null;
  const send = () => {
    if (document.title !== last && window.korviTitle) {
      last = document.title;
      window.korviTitle(last);
    }
  };
  new MutationObserver(send).observe(document, {subtree: true, childList: true, characterData: true});
  addEventListener('DOMContentLoaded', send);
  addEventListener('load', send);
})())js";

// Monotonic milliseconds for idle ages, so a wall-clock change cannot close a tab early or keep it
// open; `now_ms` stamps the activity time shown to people and the run clock instead.
std::int64_t steady_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Takes the browser's own error text from a failed answer, or a fixed sentence when the answer
// carries no `/error/message`.
std::string answer_error(const Json& message) {
  return message.value("/error/message"_json_pointer, std::string("The browser refused."));
}

}  // namespace

// The shape both `status` and each viewer `tab` message use; `short` is present only when the tab
// has a short label.
Json tab_json(const Tab& tab) {
  Json out = {{"id", tab.id},
              {"owner", tab.owner},
              {"controller", tab.controller},
              {"label", tab.label},
              {"title", tab.title},
              {"url", tab.url},
              {"last_active", iso_time(tab.last_active_ms)}};
  if (!tab.short_label.empty()) out["short"] = tab.short_label;
  return out;
}

Computer::Computer(asio::any_io_executor executor, std::string org_id, const Settings& settings)
    : executor_(std::move(executor)),
      org_id_(std::move(org_id)),
      settings_(settings),
      idle_timer_(executor_),
      stop_timer_(executor_) {}

Computer::~Computer() = default;

// Lies beside the `profile` folder and `browser.log` under the workspace's own folder in
// `settings_.root`.
std::filesystem::path Computer::files_folder() const {
  return settings_.root / org_id_ / "files";
}

Computer::State Computer::state() const {
  std::lock_guard lock(mutex_);
  return state_;
}

int Computer::browser_pid() const {
  std::lock_guard lock(mutex_);
  return browser_ ? browser_->pid() : -1;
}

// Sorts pointers into `tabs_` while the lock is held, so no tab is copied and none can change
// during the sort; the most recently active tab comes first.
Json Computer::status() const {
  std::lock_guard lock(mutex_);
  std::vector<const Tab*> tabs;
  tabs.reserve(tabs_.size());
  for (const auto& [id, tab] : tabs_) tabs.push_back(&tab);
  std::sort(tabs.begin(), tabs.end(),
            [](const Tab* a, const Tab* b) { return a->last_active_ms > b->last_active_ms; });
  Json list = Json::array();
  for (const auto* tab : tabs) list.push_back(tab_json(*tab));
  const char* state = state_ == State::kRunning    ? "running"
                      : state_ == State::kStarting ? "starting"
                                                   : "off";
  return {{"state", state}, {"tabs", std::move(list)}};
}

void Computer::set_start_gate(StartGate gate) {
  std::lock_guard lock(mutex_);
  gate_ = std::move(gate);
}

// Example: `running_since_ms_` 1000, `now` 3500, `run_ms_` 700 gives `run_ms_` 3200; it returns 3,
// keeps 200 and restarts the span at 3500, so the same time is never counted twice. The clamp
// keeps a `now` earlier than the span's start from taking time away.
std::int64_t Computer::take_run_seconds(std::int64_t now) {
  std::lock_guard lock(mutex_);
  if (running_since_ms_ != 0) {
    run_ms_ += std::max<std::int64_t>(0, now - running_since_ms_);
    running_since_ms_ = now;
  }
  const auto seconds = run_ms_ / 1000;
  run_ms_ %= 1000;
  return seconds;
}

// Folds the open span into `run_ms_` and marks the clock stopped; a second call does nothing
// because `running_since_ms_` is then 0.
void Computer::stop_clock_locked() {
  if (running_since_ms_ == 0) return;
  run_ms_ += std::max<std::int64_t>(0, now_ms() - running_since_ms_);
  running_since_ms_ = 0;
}

// Succeeds without doing anything when the computer is already starting or running. It fails only
// on a refusing gate, on unmakeable folders, or when the launch fails.
Result<void> Computer::turn_on() {
  StartGate gate;
  {
    std::lock_guard lock(mutex_);
    if (state_ != State::kOff) return {};
    gate = gate_;
  }
  // The gate reads the database, so it runs without holding the computer's lock.
  if (gate) {
    if (auto refused = gate()) return fail(*refused);
  }
  std::lock_guard lock(mutex_);
  // Checked again because the lock was released while the gate ran, and another caller may have
  // started the computer meanwhile.
  if (state_ != State::kOff) return {};
  std::error_code ec;
  // The `error_code` overloads report failures in `ec` instead of throwing; the files folder is
  // made only once the profile folder exists.
  std::filesystem::create_directories(settings_.root / org_id_ / "profile", ec);
  if (!ec) std::filesystem::create_directories(files_folder(), ec);
  if (ec) return fail("The computer's folder could not be made: " + ec.message());
  state_ = State::kStarting;
  // A browser still writing its profile finishes first; two on one profile would clash.
  if (stopping_) {
    // The state is already starting; `on_closed` launches the new browser once the old one has
    // exited.
    start_after_stop_ = true;
    return {};
  }
  launch_locked();
  // `launch_locked` reports failure only by setting the state back to off.
  if (state_ == State::kOff) return fail("The browser could not be started.");
  return {};
}

// Expects the lock held and the state starting. Each launch gets a fresh generation, and the
// callbacks hold only a weak pointer, so they neither keep the computer alive nor act for an
// earlier browser.
void Computer::launch_locked() {
  auto browser = Chromium::launch(settings_.chromium, settings_.root / org_id_ / "profile",
                                  settings_.root / org_id_ / "browser.log");
  if (!browser) {
    state_ = State::kOff;
    return;
  }
  browser_ = std::move(*browser);
  const auto generation = ++generation_;
  devtools_ =
      std::make_shared<DevTools>(executor_, browser_->take_commands(), browser_->take_messages());
  std::weak_ptr<Computer> weak = weak_from_this();
  devtools_->start(
      [weak, generation](const Json& message) {
        if (auto self = weak.lock()) self->on_event(generation, message);
      },
      [weak, generation] {
        if (auto self = weak.lock()) self->on_closed(generation);
      });
  // The first answer means the browser is up; target events then keep tab titles current.
  devtools_->call("Target.setDiscoverTargets", {{"discover", true}}, {},
                  [weak, generation](const Json& message) {
                    auto self = weak.lock();
                    if (!self || DevTools::failed(message)) return;
                    std::lock_guard lock(self->mutex_);
                    // A `turn_off` or a relaunch between the call and its answer leaves the state
                    // alone, so a stopped computer is never flipped back to running.
                    if (self->generation_ != generation || self->state_ != State::kStarting) return;
                    self->state_ = State::kRunning;
                    // The run clock starts only here, so the time spent starting is not counted.
                    self->running_since_ms_ = now_ms();
                    self->arm_idle_timer();
                  });
}

// Clears a restart queued by `turn_on` even when the computer is already off. The state goes off
// at once, while the browser exits later through `on_closed`, which `stopping_` tells not to treat
// as a crash.
void Computer::turn_off() {
  std::lock_guard lock(mutex_);
  start_after_stop_ = false;
  if (state_ == State::kOff) return;
  state_ = State::kOff;
  stop_clock_locked();
  forget_tabs_locked();
  end_terminals_locked();
  idle_timer_.cancel();
  if (!browser_) return;
  stopping_ = true;
  devtools_->call("Browser.close", Json::object());
  std::weak_ptr<Computer> weak = weak_from_this();
  // The generation ties the grace timer to this browser, so it cannot end one launched after it.
  const auto generation = generation_;
  stop_timer_.expires_after(kCloseGrace);
  stop_timer_.async_wait([weak, generation](boost::system::error_code ec) {
    auto self = weak.lock();
    // `on_closed` cancels this timer, so a browser that closed within the grace period ends the
    // wait with an error here.
    if (ec || !self) return;
    std::lock_guard guard(self->mutex_);
    // Still not gone: ending the browser closes its pipe, and the close is handled as usual.
    if (self->generation_ == generation && self->browser_) ::kill(-self->browser_->pid(), SIGKILL);
  });
}

// Runs when the DevTools pipe ends. Dropping `browser_` kills what is left of the browser's
// process group and waits for the browser itself.
void Computer::on_closed(std::uint64_t generation) {
  std::lock_guard lock(mutex_);
  if (generation != generation_) return;
  browser_.reset();  // reaps the process
  devtools_.reset();
  stop_timer_.cancel();
  // Tells a close this computer asked for apart from a crash or an outside kill.
  const bool wanted = stopping_;
  stopping_ = false;
  if (!wanted) {
    // The browser crashed or was ended from outside: the computer is off, ready to start again.
    state_ = State::kOff;
    stop_clock_locked();
    forget_tabs_locked();
    end_terminals_locked();
    idle_timer_.cancel();
    return;
  }
  // The state is still starting from `turn_on`; a failed launch turns it off.
  if (start_after_stop_) {
    start_after_stop_ = false;
    launch_locked();
  }
}

// Each live viewer is told its tab closed before the tabs are dropped.
void Computer::forget_tabs_locked() {
  for (auto& [id, tab] : tabs_) {
    for (auto& weak : tab.viewers) {
      if (auto viewer = weak.lock()) viewer->closed();
    }
  }
  tabs_.clear();
}

// Refused while off, so no shell runs on a computer that is not metered. Expired links are pruned
// on each attach, so the list does not grow with dead entries.
bool Computer::attach_terminal(std::weak_ptr<TerminalLink> terminal) {
  std::lock_guard lock(mutex_);
  if (state_ == State::kOff) return false;
  std::erase_if(terminals_, [](const std::weak_ptr<TerminalLink>& weak) { return weak.expired(); });
  terminals_.push_back(std::move(terminal));
  return true;
}

// Matched by address against the live links; expired ones are dropped at the same time.
void Computer::detach_terminal(const TerminalLink* terminal) {
  std::lock_guard lock(mutex_);
  std::erase_if(terminals_, [terminal](const std::weak_ptr<TerminalLink>& weak) {
    auto held = weak.lock();
    return !held || held.get() == terminal;
  });
}

void Computer::end_terminals_locked() {
  // A shell runs only while its computer does, so that no time on it goes unmetered.
  for (auto& weak : terminals_) {
    if (auto terminal = weak.lock()) terminal->computer_off();
  }
  terminals_.clear();
}

// The pointer stays valid until that entry is erased; inserting into a `std::map` leaves other
// entries where they are.
Tab* Computer::find_locked(const std::string& tab_id) {
  auto it = tabs_.find(tab_id);
  return it == tabs_.end() ? nullptr : &it->second;
}

// Does nothing once the browser is gone. The tab's session sends the command to that page alone.
void Computer::send_locked(const Tab& tab, const std::string& method, Json params) {
  if (devtools_) devtools_->call(method, std::move(params), tab.session);
}

// Two clocks: `last_active_ms` orders tabs and is shown, while `idle_since_ms` drives eviction and
// idle closing.
void Computer::touch_locked(Tab& tab) {
  tab.last_active_ms = now_ms();
  tab.idle_since_ms = steady_ms();
}

// Polls every 50 ms for up to 60 seconds until the computer runs. It keeps the DevTools it saw, so
// a later comparison can detect a turn-off or relaunch, and it never holds the lock across a
// `co_await`.
asio::awaitable<Result<std::string>> Computer::open_tab(std::string owner, std::string label,
                                                        std::string url) {
  if (auto on = turn_on(); !on) co_return on.error();
  asio::steady_timer wait(co_await asio::this_coro::executor);
  const auto deadline = std::chrono::steady_clock::now() + kStartWait;
  std::shared_ptr<DevTools> devtools;
  for (;;) {
    {
      std::lock_guard lock(mutex_);
      if (state_ == State::kRunning) {
        devtools = devtools_;
        break;
      }
      // Off while waiting means the launch failed or someone turned the computer off.
      if (state_ == State::kOff) co_return fail("The computer is off.");
    }
    if (std::chrono::steady_clock::now() > deadline) co_return fail("The computer didn't start.");
    wait.expires_after(std::chrono::milliseconds(50));
    co_await wait.async_wait(asio::use_awaitable);
  }
  // Example: a bot with five tabs has its tab with the oldest `idle_since_ms` closed, and the new
  // tab makes five again.
  if (owner != kUser) {
    // A bot keeps its five most recently used tabs; a new one replaces the oldest.
    std::optional<std::string> oldest;
    std::size_t count = 0;
    {
      std::lock_guard lock(mutex_);
      std::int64_t oldest_ms = 0;
      for (const auto& [id, tab] : tabs_) {
        if (tab.owner != owner) continue;
        ++count;
        if (!oldest || tab.idle_since_ms < oldest_ms) {
          oldest = id;
          oldest_ms = tab.idle_since_ms;
        }
      }
    }
    // Called after the lock's scope ends because `close_tab` takes the same non-recursive mutex.
    if (count >= kTabsPerBot && oldest) close_tab(*oldest);
  }
  // Arguments are built before each co_await: GCC 12 cannot keep string-literal arrays alive
  // across a suspension inside one expression.
  Json create = {{"url", "about:blank"}};
  std::string method = "Target.createTarget";
  auto created = co_await devtools->async_call(method, std::move(create), {}, asio::use_awaitable);
  if (DevTools::failed(created)) co_return fail(answer_error(created));
  const auto target = created["result"].value("targetId", std::string());
  // With `flatten`, the page's messages arrive on this same pipe, tagged with the returned session
  // id.
  Json attach = {{"targetId", target}, {"flatten", true}};
  method = "Target.attachToTarget";
  auto attached = co_await devtools->async_call(method, std::move(attach), {}, asio::use_awaitable);
  if (DevTools::failed(attached)) co_return fail(answer_error(attached));
  const auto session = attached["result"].value("sessionId", std::string());
  // These calls are not awaited; they go out in order before the awaited `Runtime.enable` below.
  devtools->call("Emulation.setDeviceMetricsOverride",
                 {{"width", kScreenWidth},
                  {"height", kScreenHeight},
                  {"deviceScaleFactor", 1},
                  {"mobile", false}},
                 session);
  devtools->call("Page.enable", Json::object(), session);
  // The binding is added before the script, so `window.korviTitle` exists when the script first
  // runs.
  devtools->call("Runtime.addBinding", {{"name", kTitleBinding}}, session);
  devtools->call("Page.addScriptToEvaluateOnNewDocument", {{"source", kTitleWatch}}, session);
  // The new page's own first load of about:blank must settle before it is sent anywhere, or it
  // can cancel the navigation and leave the tab blank; its answer to this call comes after it.
  method = "Runtime.enable";
  co_await devtools->async_call(method, Json::object(), session, asio::use_awaitable);
  {
    std::lock_guard lock(mutex_);
    // A different DevTools, or none, means the computer was turned off or relaunched during the
    // awaits.
    if (devtools_ != devtools) co_return fail("The computer was turned off.");
    Tab tab;
    tab.id = target;
    tab.session = session;
    tab.owner = owner;
    tab.controller = owner;
    tab.label = std::move(label);
    touch_locked(tab);
    tabs_.emplace(target, std::move(tab));
  }
  if (!url.empty()) {
    // A navigation the blank page's own load cancelled answers with an error text: try again.
    for (int attempt = 0; attempt < 3; ++attempt) {
      Json go = {{"url", url}};
      method = "Page.navigate";
      auto went =
          co_await devtools->async_call(method, std::move(go), session, asio::use_awaitable);
      if (!DevTools::failed(went) && went["result"].value("errorText", std::string()).empty()) {
        break;
      }
    }
  }
  co_return target;
}

// The tab is dropped from `tabs_` at once; when the browser's destroy event arrives later,
// `remove_tab_locked` finds nothing and ignores it.
bool Computer::close_tab(const std::string& tab_id) {
  std::lock_guard lock(mutex_);
  if (find_locked(tab_id) == nullptr) return false;
  if (devtools_) devtools_->call("Target.closeTarget", {{"targetId", tab_id}});
  remove_tab_locked(tab_id);
  return true;
}

void Computer::remove_tab_locked(const std::string& tab_id) {
  auto it = tabs_.find(tab_id);
  if (it == tabs_.end()) return;
  for (auto& weak : it->second.viewers) {
    if (auto viewer = weak.lock()) viewer->closed();
  }
  tabs_.erase(it);
}

// Compared by `last_active_ms`; with a strict `>`, the first tab met in id order wins a tie.
std::optional<std::string> Computer::newest_tab(const std::string& owner) const {
  std::lock_guard lock(mutex_);
  const Tab* newest = nullptr;
  for (const auto& [id, tab] : tabs_) {
    if (tab.owner == owner && (newest == nullptr || tab.last_active_ms > newest->last_active_ms)) {
      newest = &tab;
    }
  }
  if (newest == nullptr) return std::nullopt;
  return newest->id;
}

// Serialized once and shared as one immutable string among all viewers.
void Computer::broadcast_tab_locked(const Tab& tab) {
  auto text =
      std::make_shared<const std::string>(Json{{"type", "tab"}, {"tab", tab_json(tab)}}.dump());
  for (auto& weak : tab.viewers) {
    if (auto viewer = weak.lock()) viewer->message(text);
  }
}

// A new viewer sees the last frame at once rather than waiting for the page to change. Only the
// first viewer starts the cast.
std::optional<Json> Computer::watch(const std::string& tab_id, std::weak_ptr<Viewer> viewer) {
  std::lock_guard lock(mutex_);
  auto* tab = find_locked(tab_id);
  if (tab == nullptr) return std::nullopt;
  if (tab->last_frame) {
    if (auto shown = viewer.lock()) shown->frame(tab->last_frame);
  }
  tab->viewers.push_back(std::move(viewer));
  if (!tab->casting) start_cast_locked(*tab);
  return tab_json(*tab);
}

void Computer::start_cast_locked(Tab& tab) {
  // One screencast per tab, however many watch it: every viewer gets the same frames.
  tab.casting = true;
  send_locked(tab, "Page.startScreencast",
              {{"format", "jpeg"},
               {"quality", kJpegQuality},
               {"maxWidth", kScreenWidth},
               {"maxHeight", kScreenHeight},
               {"everyNthFrame", 1}});
}

// The last viewer to leave stops the cast; a later `watch` starts it again.
void Computer::unwatch(const std::string& tab_id, const Viewer* viewer) {
  std::lock_guard lock(mutex_);
  auto* tab = find_locked(tab_id);
  if (tab == nullptr) return;
  std::erase_if(tab->viewers, [viewer](const std::weak_ptr<Viewer>& weak) {
    auto held = weak.lock();
    return !held || held.get() == viewer;
  });
  if (tab->viewers.empty() && tab->casting) {
    tab->casting = false;
    send_locked(*tab, "Page.stopScreencast", Json::object());
  }
}

// Take-over and release change only who controls a bot's tab, and any user may take over. Release
// works only for the user in control; anyone else is ignored without an error. Returned text is an
// error to show, and `nullopt` covers both success and ignored requests.
std::optional<std::string> Computer::command(const std::string& tab_id, const std::string& user_id,
                                             const Json& message) {
  std::lock_guard lock(mutex_);
  auto* tab = find_locked(tab_id);
  if (tab == nullptr) return std::nullopt;
  const auto type = message.value("type", std::string());
  if (type == "takeover" || type == "release") {
    if (!tab->bot_owned()) return std::nullopt;  // the person's own tab has nobody to hand to
    if (type == "takeover") {
      tab->controller = kUser;
      tab->controller_user = user_id;
    } else if (tab->controlled_by(user_id)) {
      tab->controller = tab->owner;
      tab->controller_user.clear();
    } else {
      return std::nullopt;
    }
    touch_locked(*tab);
    broadcast_tab_locked(*tab);
    return std::nullopt;
  }
  // An unknown type is reported even to viewers without control.
  const bool known = type == "navigate" || type == "back" || type == "forward" ||
                     type == "reload" || type == "input";
  if (!known) return "Unknown message type.";
  // Someone watching without control sees the screen only; their input goes nowhere.
  if (!tab->controlled_by(user_id)) return std::nullopt;
  touch_locked(*tab);
  if (type == "navigate") {
    // `web_address` checks the address, and its error text is shown to the viewer.
    auto address = web_address(message.value("url", std::string()));
    if (!address) return address.error().message;
    send_locked(*tab, "Page.navigate", {{"url", *address}});
  } else if (type == "back" || type == "forward") {
    send_locked(*tab, "Runtime.evaluate",
                {{"expression", type == "back" ? "history.back()" : "history.forward()"}});
  } else if (type == "reload") {
    send_locked(*tab, "Page.reload", Json::object());
  } else {
    // `input_command` turns the viewer's input into a DevTools method and its parameters.
    auto input = input_command(message.value("input", Json()));
    if (!input) return input.error().message;
    send_locked(*tab, input->method, std::move(input->params));
  }
  return std::nullopt;
}

// Touching the tab here keeps a bot that is still browsing from having its tab closed as idle.
Result<void> Computer::bot_navigate(const std::string& tab_id, const std::string& url) {
  std::lock_guard lock(mutex_);
  auto* tab = find_locked(tab_id);
  if (tab == nullptr) return fail("This tab was closed.");
  if (tab->controller == kUser) return fail("A person is using this tab.");
  touch_locked(*tab);
  send_locked(*tab, "Page.navigate", {{"url", url}});
  return {};
}

bool Computer::person_in_control(const std::string& tab_id) const {
  std::lock_guard lock(mutex_);
  auto it = tabs_.find(tab_id);
  return it != tabs_.end() && it->second.controller == kUser;
}

// Method and params are read before the lock. The generation check drops events from a browser
// that has already been replaced.
void Computer::on_event(std::uint64_t generation, const Json& message) {
  const auto method = message.value("method", std::string());
  const auto& params = message.contains("params") ? message["params"] : Json::object();
  std::lock_guard lock(mutex_);
  if (generation != generation_) return;
  if (method == "Page.screencastFrame") {
    const auto session = message.value("sessionId", std::string());
    // Acknowledged at once, so the browser keeps producing; slow viewers skip frames instead.
    if (devtools_) {
      // `params.sessionId` is the frame's own number, which is not the DevTools session in the
      // message's `sessionId`.
      devtools_->call("Page.screencastFrameAck", {{"sessionId", params.value("sessionId", 0)}},
                      session);
    }
    auto it = std::find_if(tabs_.begin(), tabs_.end(),
                           [&](const auto& entry) { return entry.second.session == session; });
    if (it == tabs_.end()) return;
    // The frame is stored as decoded JPEG bytes; a frame that does not decode is dropped, and the
    // tab keeps its earlier one.
    auto jpeg = base64_decode(params.value("data", std::string()));
    if (!jpeg) return;
    auto frame = std::make_shared<const std::string>(std::move(*jpeg));
    it->second.last_frame = frame;
    for (auto& weak : it->second.viewers) {
      if (auto viewer = weak.lock()) viewer->frame(frame);
    }
  } else if (method == "Runtime.bindingCalled" || method == "Page.frameNavigated") {
    const auto session = message.value("sessionId", std::string());
    auto it = std::find_if(tabs_.begin(), tabs_.end(),
                           [&](const auto& entry) { return entry.second.session == session; });
    if (it == tabs_.end()) return;
    Tab& tab = it->second;
    if (method == "Runtime.bindingCalled") {
      // Other bindings are ignored, and an unchanged title is not sent again.
      if (params.value("name", std::string()) != kTitleBinding) return;
      auto title = params.value("payload", std::string());
      if (title == tab.title) return;
      tab.title = std::move(title);
    } else {
      const auto& frame = params.value("frame", Json::object());
      // A frame with a `parentId` is a subframe.
      if (frame.contains("parentId")) return;  // only the page's own address counts
      auto url = frame.value("url", std::string());
      if (url.empty() || url == tab.url) return;
      tab.url = std::move(url);
      tab.title.clear();  // the new page names itself once it has loaded
    }
    broadcast_tab_locked(tab);
  } else if (method == "Target.targetDestroyed" || method == "Target.detachedFromTarget") {
    // `remove_tab_locked` ignores ids it does not hold, such as tabs `close_tab` already removed.
    remove_tab_locked(params.value("targetId", std::string()));
  }
}

// Checks four times per idle period, clamped to between 20 ms and 30 s. Example: the default
// 600000 ms gives 150000, clamped to 30000, so a tab closes at most about 30 s late. A cancelled
// timer (`turn_off`) ends with an error and does not check.
void Computer::arm_idle_timer() {
  const auto every = std::clamp<std::int64_t>(settings_.idle_ms / 4, 20, 30000);
  idle_timer_.expires_after(std::chrono::milliseconds(every));
  std::weak_ptr<Computer> weak = weak_from_this();
  idle_timer_.async_wait([weak](boost::system::error_code ec) {
    if (ec) return;
    if (auto self = weak.lock()) self->close_idle_tabs();
  });
}

// Ids are collected first and removed afterwards, since erasing during the loop would invalidate
// its iterator. When the computer is not running, the timer is not re-armed; the next launch arms
// it again.
void Computer::close_idle_tabs() {
  std::lock_guard lock(mutex_);
  if (state_ != State::kRunning) return;
  const auto now = steady_ms();
  std::vector<std::string> idle;
  for (const auto& [id, tab] : tabs_) {
    // A tab a person has taken over waits for them, however long they take.
    if (tab.bot_owned() && tab.controller != kUser &&
        now - tab.idle_since_ms >= settings_.idle_ms) {
      idle.push_back(id);
    }
  }
  for (const auto& id : idle) {
    if (devtools_) devtools_->call("Target.closeTarget", {{"targetId", id}});
    remove_tab_locked(id);
  }
  arm_idle_timer();
}

}  // namespace korvi::service::computers
