// When a routine's time comes, its run is stored as queued, its next run is planned from the
// schedule, and the bot does the job as a turn of the routine's conversation. Three failed runs
// in a row switch the routine off until a person switches it back on.
#include "routines/scheduler.hpp"

#include <algorithm>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/post.hpp>
#include <exception>
#include <iostream>

#include "agents/store.hpp"
#include "audit/log.hpp"
#include "core/crypto.hpp"
#include "core/time.hpp"
#include "routines/activity.hpp"
#include "routines/changes.hpp"
#include "routines/notices.hpp"
#include "routines/routine_turn.hpp"
#include "usage/meter.hpp"
#include "usage/routes.hpp"

namespace korvi::service::routines {

namespace asio = boost::asio;

namespace {

constexpr std::int64_t kFailuresBeforePause = 3;
/// The timer wakes at least this often, so a change of the system clock is noticed.
constexpr std::chrono::minutes kLongestSleep{10};
/// How much of a reply a run's summary keeps, in bytes.
constexpr std::size_t kSummaryBytes = 500;

// The start of a reply, cut at a character boundary.
std::string summary_of(std::string text) {
  const auto first = text.find_first_not_of(" \n\t");
  text.erase(0, first == std::string::npos ? text.size() : first);
  if (text.size() <= kSummaryBytes) return text;
  std::size_t end = kSummaryBytes;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0U) == 0x80U) --end;
  return text.substr(0, end) + "…";
}

chat::BotProfile profile_of(const agents::Agent& a) {
  return {a.id, a.name, a.title, a.instruction};
}

}  // namespace

std::optional<std::int64_t> next_run_ms(const Routine& r, std::int64_t now) {
  const auto* zone = find_zone(r.timezone);
  if (!r.enabled || zone == nullptr) return std::nullopt;
  const auto after = std::chrono::floor<std::chrono::seconds>(
      std::chrono::sys_time<std::chrono::milliseconds>{std::chrono::milliseconds{now}});
  const auto next = next_run(r.schedule, *zone, after);
  if (!next) return std::nullopt;
  return std::chrono::duration_cast<std::chrono::milliseconds>(next->time_since_epoch()).count();
}

Scheduler::Scheduler(const asio::any_io_executor& executor, Services& svc, chat::BotEngine& engine,
                     Clock& clock)
    : executor_(executor),
      svc_(svc),
      engine_(engine),
      clock_(clock),
      strand_(asio::make_strand(executor)),
      timer_(strand_) {}

Result<void> Scheduler::start() {
  auto written = svc_.db.write([&](db::Connection& c) -> Result<std::vector<Planned>> {
    auto ended = end_abandoned_runs(c, clock_.now(), kAbandoned);
    if (!ended) return ended.error();
    return planned_routines(c);
  });
  if (!written) return written.error();
  if (!*written) return written->error();
  for (const auto& p : **written) plan(p.routine_id, p.at);
  return {};
}

void Scheduler::plan(const std::string& routine_id, std::optional<std::int64_t> at) {
  {
    std::lock_guard lock(mutex_);
    if (at) {
      planned_[routine_id] = *at;
      queue_.push({*at, routine_id});
    } else {
      planned_.erase(routine_id);
    }
  }
  asio::post(strand_, [this] { arm(); });
}

void Scheduler::clock_moved() {
  asio::post(strand_, [this] { arm(); });
}

// Runs on the strand: sets the timer for the earliest planned run, dropping entries that a later
// change replaced.
void Scheduler::arm() {
  std::int64_t earliest = 0;
  {
    std::lock_guard lock(mutex_);
    while (!queue_.empty()) {
      const auto it = planned_.find(queue_.top().routine_id);
      if (it != planned_.end() && it->second == queue_.top().at) break;
      queue_.pop();
    }
    if (queue_.empty()) {
      timer_.cancel();
      return;
    }
    earliest = queue_.top().at;
  }
  const auto wait = std::chrono::milliseconds(std::max<std::int64_t>(0, earliest - clock_.now()));
  timer_.expires_after(std::min<std::chrono::milliseconds>(wait, kLongestSleep));
  timer_.async_wait([this](const boost::system::error_code& ec) {
    if (!ec) fire();
  });
}

void Scheduler::fire() {
  std::vector<Entry> due;
  {
    std::lock_guard lock(mutex_);
    const auto now = clock_.now();
    while (!queue_.empty() && queue_.top().at <= now) {
      const auto entry = queue_.top();
      queue_.pop();
      const auto it = planned_.find(entry.routine_id);
      if (it == planned_.end() || it->second != entry.at) continue;
      planned_.erase(it);
      due.push_back(entry);
    }
  }
  // Runs that fall due together are stored a batch per write: each write waits for the disk, so a
  // write per run made the last of a thousand start seconds late.
  for (std::size_t from = 0; from < due.size(); from += kRunsPerWrite) {
    const auto to = std::min(due.size(), from + kRunsPerWrite);
    fire_batch({due.begin() + static_cast<std::ptrdiff_t>(from),
                due.begin() + static_cast<std::ptrdiff_t>(to)});
  }
  arm();
}

void Scheduler::fire_batch(const std::vector<Entry>& batch) {
  std::vector<Fired> fired;
  auto written = svc_.db.write([&](db::Connection& c) -> Result<void> {
    for (const auto& entry : batch) {
      auto one = store_due(c, entry.routine_id, entry.at);
      if (!one) return one.error();
      if (*one) fired.push_back(std::move(**one));
    }
    return {};
  });
  if (!written || !*written) {
    // The whole batch rolled back; one at a time, a routine that cannot be stored holds back no
    // other.
    for (const auto& entry : batch) fire_one(entry.routine_id, entry.at);
    return;
  }
  for (const auto& f : fired) started(f);
}

void Scheduler::fire_one(const std::string& routine_id, std::int64_t at) {
  auto written = svc_.db.write([&](db::Connection& c) -> Result<std::optional<Fired>> {
    return store_due(c, routine_id, at);
  });
  if (!written || !*written) {
    std::cerr << "routines: the run of " << routine_id << " was not stored: "
              << (!written ? written.error().message : written->error().message) << "\n";
    return;
  }
  if (**written) started(***written);
}

// Stores the due run and plans the next one. A run whose bot is gone, or that would overlap the
// routine's run still going, is recorded as skipped rather than started. Nothing when the routine
// changed since it was planned.
Result<std::optional<Scheduler::Fired>> Scheduler::store_due(db::Connection& c,
                                                             const std::string& routine_id,
                                                             std::int64_t at) {
  auto found = find_routine(c, routine_id);
  if (!found) return found.error();
  if (!*found || !(*found)->enabled || (*found)->next_run_at != at) return std::optional<Fired>();
  Fired fired{std::move(**found), std::nullopt};
  auto& routine = fired.routine;
  auto bot = agents::find_agent(c, routine.agent_id);
  if (!bot) return bot.error();
  const auto now = clock_.now();
  Run run{new_id(),     routine.id, "queued",     "schedule",  new_id(),
          std::nullopt, now,        std::nullopt, std::nullopt};
  auto busy = has_active_run(c, routine.id);
  if (!busy) return busy.error();
  // A reply to a person in the routine's conversation holds it as a run would.
  if (!*bot || (*bot)->org_id != routine.org_id || *busy || active_turn(routine.id)) {
    run.status = "skipped";
    run.finished_at = now;
  }
  if (auto added = insert_run(c, run); !added) return added.error();
  if (auto trimmed = trim_runs(c, routine.id, kRunsKept); !trimmed) return trimmed.error();
  routine.last_run = run;
  routine.next_run_at = next_run_ms(routine, std::max(at, now));
  if (auto saved = save_routine(c, routine); !saved) return saved.error();
  if (run.status == "queued") fired.run = run;
  return std::optional<Fired>(std::move(fired));
}

// After a due run is stored: the change goes out, the next run is planned and the run starts.
void Scheduler::started(const Fired& fired) {
  announce(svc_, fired.routine);
  plan(fired.routine.id, fired.routine.next_run_at);
  if (fired.run) launch(fired.routine, *fired.run);
}

void Scheduler::launch(const Routine& routine, const Run& run) {
  TurnSetting setting{routine.org_id, routine.id, run.turn_id, routine.agent_id, {}, {}};
  setting.asked = [this, routine_id = routine.id, run_id = run.id](const Json& request,
                                                                   bool question) {
    asked(routine_id, run_id, request, question);
  };
  setting.resumed = [this, routine_id = routine.id, run_id = run.id](const std::string& call_id,
                                                                     bool answered) {
    resumed(routine_id, run_id, call_id, answered);
  };
  auto turn = std::make_shared<RoutineTurn>(executor_, svc_, std::move(setting));
  {
    std::lock_guard lock(mutex_);
    active_[routine.id] = turn;
  }
  asio::co_spawn(turn->strand(), execute(turn, routine, run), asio::detached);
}

bool Scheduler::stop(const std::string& routine_id) {
  std::shared_ptr<RoutineTurn> turn;
  {
    std::lock_guard lock(mutex_);
    const auto it = active_.find(routine_id);
    if (it == active_.end()) return false;
    turn = it->second;
  }
  turn->stop();
  return true;
}

std::shared_ptr<RoutineTurn> Scheduler::active_turn(const std::string& routine_id) {
  std::lock_guard lock(mutex_);
  const auto it = active_.find(routine_id);
  return it == active_.end() ? nullptr : it->second;
}

std::string Scheduler::routine_of_turn(const std::string& turn_id) {
  std::lock_guard lock(mutex_);
  for (const auto& [routine_id, turn] : active_) {
    if (turn->id() == turn_id) return routine_id;
  }
  return {};
}

// A run that stops to ask waits for its person: the run shows as waiting, the request joins the
// person's approvals, and the person is told.
void Scheduler::asked(const std::string& routine_id, const std::string& run_id, const Json& request,
                      bool question) {
  std::optional<Routine> routine;
  std::string bot_name = "Your bot";
  auto written = svc_.db.write([&](db::Connection& c) -> Result<void> {
    auto found = find_routine(c, routine_id);
    if (!found) return found.error();
    if (!*found || !(*found)->last_run || (*found)->last_run->id != run_id) return {};
    auto& run = *(*found)->last_run;
    if (run.status == "running") {
      run.status = "waiting";
      if (auto saved = save_run(c, run); !saved) return saved.error();
    }
    if (auto bot = agents::find_agent(c, (*found)->agent_id); bot && *bot) bot_name = (*bot)->name;
    routine = std::move(**found);
    return {};
  });
  if (!written || !*written || !routine) return;
  audit::asked(svc_,
               {routine->org_id, routine->owner_id, routine->agent_id, routine->last_run->turn_id},
               request, question ? audit::Ask::kInput : audit::Ask::kPermission);
  notice_request(svc_, *routine, bot_name, *routine->last_run, request, question);
  announce(svc_, *routine);
}

void Scheduler::resumed(const std::string& routine_id, const std::string& run_id,
                        const std::string& call_id, bool answered) {
  std::optional<Routine> routine;
  auto written = svc_.db.write([&](db::Connection& c) -> Result<void> {
    auto found = find_routine(c, routine_id);
    if (!found) return found.error();
    if (!*found || !(*found)->last_run || (*found)->last_run->id != run_id) return {};
    auto& run = *(*found)->last_run;
    if (run.status == "waiting") {
      run.status = "running";
      if (auto saved = save_run(c, run); !saved) return saved.error();
    }
    routine = std::move(**found);
    return {};
  });
  if (!written || !*written || !routine) return;
  if (!answered) {
    const auto turn = active_turn(routine_id);
    audit::unanswered(
        svc_, {routine->org_id, routine->owner_id, routine->agent_id, routine->last_run->turn_id},
        call_id, turn && turn->stopped());
  }
  announce(svc_, *routine);
}

asio::awaitable<void> Scheduler::execute(std::shared_ptr<RoutineTurn> turn, Routine routine,
                                         Run run) {
  chat::TurnEnd end;
  std::optional<usage::LimitRefusal> limit;
  try {
    chat::TurnRequest request;
    auto loaded = svc_.db.write([&](db::Connection& c) -> Result<bool> {
      auto bot = agents::find_agent(c, routine.agent_id);
      if (!bot) return bot.error();
      if (!*bot) return false;
      // A run draws from its owner's week like a chat turn, so routines cannot go past a limit.
      auto verdict = usage::admit_turn(c, svc_.config, routine.org_id, routine.owner_id,
                                       run.turn_id, now_ms());
      if (!verdict) return verdict.error();
      limit = usage::refusal_of(*verdict);
      request.bot = profile_of(**bot);
      auto crew = agents::agents_of(c, routine.org_id);
      if (!crew) return crew.error();
      for (const auto& a : *crew) request.crew.push_back(profile_of(a));
      run.status = "running";
      run.started_at = clock_.now();
      if (auto saved = save_run(c, run); !saved) return saved.error();
      return true;
    });
    if (!loaded || !*loaded || !**loaded) {
      end = {"AGENT_NOT_FOUND", "The bot that runs this routine isn't available anymore."};
    } else if (limit) {
      end = {std::string(limit->code), std::string(limit->message)};
    } else {
      announce_current(routine.id);
      request.text = routine.instructions;
      request.timezone = routine.timezone;
      if (!turn->stopped()) end = co_await engine_.reply(request, *turn);
    }
  } catch (const std::exception& e) {
    std::cerr << "routines: run " << run.id << " failed: " << e.what() << "\n";
    end = {"INTERNAL_ERROR", "Something went wrong on our side."};
  }
  // The conversation's followers see the run end as they see a chat turn end.
  const auto text = turn->text();
  if (!limit) usage::charge_turn(svc_, run.turn_id, text.size());
  end_turn(turn, routine, end);
  finish(routine, std::move(run), end, text, turn->stopped());
}

// Records how the run ended. Failures in a row are counted; the third switches the routine off.
void Scheduler::finish(const Routine& at_start, Run run, const chat::TurnEnd& end,
                       const std::string& text, bool stopped) {
  const bool failed = !stopped && end.error_code.has_value();
  run.status = stopped ? "stopped" : (failed ? "failed" : "done");
  run.finished_at = clock_.now();
  if (!run.started_at) run.started_at = run.finished_at;
  const auto summary = summary_of(failed ? end.error_message : text);
  if (!summary.empty()) run.summary = summary;
  std::optional<Routine> after;
  auto written = svc_.db.write([&](db::Connection& c) -> Result<void> {
    if (auto saved = save_run(c, run); !saved) return saved.error();
    auto found = find_routine(c, at_start.id);
    if (!found) return found.error();
    if (!*found) return {};
    auto& r = **found;
    if (failed) {
      ++r.failures_in_a_row;
      if (r.failures_in_a_row >= kFailuresBeforePause && r.enabled) {
        r.enabled = false;
        r.paused_reason = std::string(kPausedForFailures);
        r.next_run_at.reset();
      }
    } else if (!stopped) {
      r.failures_in_a_row = 0;
    }
    if (auto saved = save_routine(c, r); !saved) return saved.error();
    after = std::move(r);
    return {};
  });
  if (!written || !*written) {
    std::cerr << "routines: the end of run " << run.id << " was not stored\n";
    return;
  }
  if (!after) return;
  if (!after->enabled) plan(after->id, std::nullopt);
  // The notice goes first, so whoever sees the run end can already find it.
  notice_end(svc_, *after, run);
  announce(svc_, *after);
}

void Scheduler::announce_current(const std::string& routine_id) {
  auto conn = svc_.db.connection();
  if (!conn) return;
  auto found = find_routine(**conn, routine_id);
  if (found && *found) announce(svc_, **found);
}

}  // namespace korvi::service::routines
