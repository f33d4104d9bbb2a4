/*
 * Reads and writes routines and their runs in the `routines` and `routine_runs` tables, and turns
 * them into JSON for the wire. Every routine query shares one SELECT that pairs each routine with
 * its newest run; `read_routine` reads the routine columns and hands the rest to `read_run` from a
 * fixed offset. A run whose status is queued, running or waiting counts as active in three places:
 * trimming, the active-run check and the startup cleanup. Times are stored as integer milliseconds
 * and become ISO text only in the JSON functions.
 */
#include "routines/store.hpp"

#include "core/time.hpp"
#include "db/query.hpp"

namespace korvi::service::routines {
namespace {

// A routine's columns followed by those of its newest run (all null when it never ran).
constexpr std::string_view kSelect =
    "SELECT r.id, r.org_id, r.agent_id, r.name, r.instructions, r.schedule, r.timezone, "
    "r.notify_when_done, r.enabled, r.paused_reason, r.failures_in_a_row, r.next_run_at, "
    "r.created_by, r.created_at, r.updated_at, r.owner_id, "
    "u.id, u.status, u.trigger, u.turn_id, u.summary, u.created_at, u.started_at, u.finished_at "
    "FROM routines r LEFT JOIN routine_runs u ON u.id = (SELECT id FROM routine_runs WHERE "
    "routine_id = r.id ORDER BY created_at DESC, rowid DESC LIMIT 1) ";
// The routine columns fill indexes 0 to 15 of `kSelect`, so the run's `u.id` sits at 16. Adding a
// routine column to the SELECT means raising this.
constexpr int kRunColumn = 16;

// Reads eight columns starting at `at`, in the order that both `kSelect` and `runs_of` select
// them. `routine_id` is passed in because neither query selects it.
Run read_run(const db::Statement& s, int at, std::string routine_id) {
  return {s.text(at),        std::move(routine_id),   s.text(at + 1),
          s.text(at + 2),    s.text(at + 3),          s.maybe_text(at + 4),
          s.integer(at + 5), s.maybe_integer(at + 6), s.maybe_integer(at + 7)};
}

// Indexes follow `kSelect`'s column order, not the field order of `Routine`. For example,
// `owner_id` comes last, at 15.
Routine read_routine(const db::Statement& s) {
  Routine r;
  r.id = s.text(0);
  r.org_id = s.text(1);
  r.agent_id = s.text(2);
  r.name = s.text(3);
  r.instructions = s.text(4);
  // Only checked schedules are stored, so reading one back cannot be refused.
  static_cast<void>(read_schedule(Json::parse(s.text(5), nullptr, false), {}, r.schedule));
  r.timezone = s.text(6);
  r.notify_when_done = s.boolean(7);
  r.enabled = s.boolean(8);
  r.paused_reason = s.maybe_text(9);
  r.failures_in_a_row = s.integer(10);
  r.next_run_at = s.maybe_integer(11);
  r.created_by = s.text(12);
  r.created_at = s.integer(13);
  r.updated_at = s.integer(14);
  r.owner_id = s.text(15);
  // The LEFT JOIN gives null run columns to a routine that never ran, so a null `u.id` leaves
  // `last_run` empty.
  if (s.maybe_text(kRunColumn)) r.last_run = read_run(s, kRunColumn, r.id);
  return r;
}

// Mapping an absent time to nothing lets `run_json` leave the key out.
std::optional<std::string> iso_or_null(const std::optional<std::int64_t>& ms) {
  if (!ms) return std::nullopt;
  return iso_time(*ms);
}

}  // namespace

Result<std::optional<Routine>> find_routine(db::Connection& c, std::string_view id) {
  // The statement text is built once, on the first call, by appending the filter to the shared
  // SELECT.
  static const std::string sql = std::string(kSelect) + "WHERE r.id = ?1";
  return db::one(c, sql, read_routine, id);
}

Result<std::vector<Routine>> routines_of(db::Connection& c, std::string_view org_id) {
  // Names compare without regard to case, and `id` breaks ties, so two routines with the same name
  // keep a stable order.
  static const std::string sql =
      std::string(kSelect) + "WHERE r.org_id = ?1 ORDER BY r.name COLLATE NOCASE, r.id";
  return db::all(c, sql, read_routine, org_id);
}

Result<void> insert_routine(db::Connection& c, const Routine& r) {
  // The schedule is stored as the JSON text of `schedule_json`, which `read_routine` parses back.
  auto added = db::run(
      c,
      "INSERT INTO routines (id, org_id, agent_id, name, instructions, schedule, timezone, "
      "notify_when_done, enabled, paused_reason, failures_in_a_row, next_run_at, created_by, "
      "created_at, updated_at, owner_id) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, "
      "?12, ?13, ?14, ?15, ?16)",
      r.id, r.org_id, r.agent_id, r.name, r.instructions, schedule_json(r.schedule).dump(),
      r.timezone, r.notify_when_done, r.enabled, r.paused_reason, r.failures_in_a_row,
      r.next_run_at, r.created_by, r.created_at, r.updated_at, r.owner_id);
  if (!added) return added.error();
  return {};
}

Result<void> save_routine(db::Connection& c, const Routine& r) {
  // The row is found by `id`. `org_id`, `created_by`, `created_at` and `owner_id` are never
  // changed here, and `updated_at` is written as the caller set it. When no row matches, nothing
  // changes and success is still returned.
  auto saved = db::run(c,
                       "UPDATE routines SET agent_id = ?2, name = ?3, instructions = ?4, "
                       "schedule = ?5, timezone = ?6, notify_when_done = ?7, enabled = ?8, "
                       "paused_reason = ?9, failures_in_a_row = ?10, next_run_at = ?11, "
                       "updated_at = ?12 WHERE id = ?1",
                       r.id, r.agent_id, r.name, r.instructions, schedule_json(r.schedule).dump(),
                       r.timezone, r.notify_when_done, r.enabled, r.paused_reason,
                       r.failures_in_a_row, r.next_run_at, r.updated_at);
  if (!saved) return saved.error();
  return {};
}

Result<bool> delete_routine(db::Connection& c, std::string_view id) {
  auto gone = db::run(c, "DELETE FROM routines WHERE id = ?1", id);
  if (!gone) return gone.error();
  // The count of deleted rows tells whether the routine existed: 0 means there was none.
  return *gone > 0;
}

Result<std::vector<Run>> runs_of(db::Connection& c, std::string_view routine_id,
                                 std::int64_t limit) {
  // The order is newest first, the same order `kSelect` uses to pick the newest run. `rowid`
  // orders two runs created in the same millisecond.
  return db::all(
      c,
      "SELECT id, status, trigger, turn_id, summary, created_at, started_at, finished_at "
      "FROM routine_runs WHERE routine_id = ?1 ORDER BY created_at DESC, rowid DESC LIMIT ?2",
      [&](const db::Statement& s) { return read_run(s, 0, std::string(routine_id)); }, routine_id,
      limit);
}

Result<void> insert_run(db::Connection& c, const Run& run) {
  auto added = db::run(c,
                       "INSERT INTO routine_runs (id, routine_id, status, trigger, turn_id, "
                       "summary, created_at, started_at, finished_at) VALUES (?1, ?2, ?3, ?4, "
                       "?5, ?6, ?7, ?8, ?9)",
                       run.id, run.routine_id, run.status, run.trigger, run.turn_id, run.summary,
                       run.created_at, run.started_at, run.finished_at);
  if (!added) return added.error();
  return {};
}

Result<void> trim_runs(db::Connection& c, std::string_view routine_id, std::int64_t keep) {
  // Active runs survive even outside the newest `keep`. With `keep` 100 and 101 runs, the oldest
  // is deleted when it is done, but kept when it is still queued, leaving 101.
  auto dropped = db::run(c,
                         "DELETE FROM routine_runs WHERE routine_id = ?1 AND status NOT IN "
                         "('queued', 'running', 'waiting') AND id NOT IN (SELECT id FROM "
                         "routine_runs WHERE routine_id = ?1 ORDER BY created_at DESC, rowid DESC "
                         "LIMIT ?2)",
                         routine_id, keep);
  if (!dropped) return dropped.error();
  return {};
}

Result<void> save_run(db::Connection& c, const Run& run) {
  // Only these four columns change; the run's routine, trigger and turn stay as inserted.
  auto saved = db::run(c,
                       "UPDATE routine_runs SET status = ?2, summary = ?3, started_at = ?4, "
                       "finished_at = ?5 WHERE id = ?1",
                       run.id, run.status, run.summary, run.started_at, run.finished_at);
  if (!saved) return saved.error();
  return {};
}

// Any run of the routine is checked, not just the newest, since a skipped run can be newer than
// the active one.
Result<bool> has_active_run(db::Connection& c, std::string_view routine_id) {
  auto found = db::scalar(c,
                          "SELECT EXISTS (SELECT 1 FROM routine_runs WHERE routine_id = ?1 AND "
                          "status IN ('queued', 'running', 'waiting'))",
                          routine_id);
  if (!found) return found.error();
  return *found != 0;
}

// Succeeds when the turn belongs either to a run or to a message in the routine's conversation.
Result<bool> has_turn(db::Connection& c, std::string_view routine_id, std::string_view turn_id) {
  auto found = db::scalar(c,
                          "SELECT EXISTS (SELECT 1 FROM routine_runs WHERE routine_id = ?1 AND "
                          "turn_id = ?2) OR EXISTS (SELECT 1 FROM routine_messages WHERE "
                          "routine_id = ?1 AND turn_id = ?2)",
                          routine_id, turn_id);
  if (!found) return found.error();
  return *found != 0;
}

// Covers active runs of every routine at once, with no routine filter. The result is the number of
// rows changed.
Result<std::int64_t> end_abandoned_runs(db::Connection& c, std::int64_t now,
                                        std::string_view summary) {
  return db::run(c,
                 "UPDATE routine_runs SET status = 'failed', finished_at = ?1, summary = ?2 "
                 "WHERE status IN ('queued', 'running', 'waiting')",
                 now, summary);
}

// Because the query excludes null `next_run_at`, column 1 can be read as a plain integer.
Result<std::vector<Planned>> planned_routines(db::Connection& c) {
  return db::all(
      c,
      "SELECT id, next_run_at FROM routines WHERE enabled = 1 AND next_run_at IS NOT NULL "
      "ORDER BY next_run_at",
      [](const db::Statement& s) {
        return Planned{s.text(0), s.integer(1)};
      });
}

// The optional keys start as null and are overwritten only when set, so the key set is fixed.
// `owner_id` and `failures_in_a_row` are not sent.
Json routine_json(const Routine& r) {
  Json out = {{"id", r.id},
              {"org_id", r.org_id},
              {"agent_id", r.agent_id},
              {"name", r.name},
              {"instructions", r.instructions},
              {"schedule", schedule_json(r.schedule)},
              {"timezone", r.timezone},
              {"notify_when_done", r.notify_when_done},
              {"enabled", r.enabled},
              {"paused_reason", nullptr},
              {"next_run_at", nullptr},
              {"last_run", nullptr},
              {"created_by", r.created_by},
              {"created_at", iso_time(r.created_at)},
              {"updated_at", iso_time(r.updated_at)}};
  if (r.paused_reason) out["paused_reason"] = *r.paused_reason;
  if (r.next_run_at) out["next_run_at"] = iso_time(*r.next_run_at);
  if (r.last_run) out["last_run"] = run_json(*r.last_run);
  return out;
}

// Unlike `routine_json`, absent times and an absent summary leave their keys out rather than
// sending null.
Json run_json(const Run& run) {
  Json out = {{"id", run.id},           {"routine_id", run.routine_id},
              {"status", run.status},   {"trigger", run.trigger},
              {"turn_id", run.turn_id}, {"created_at", iso_time(run.created_at)}};
  if (auto started = iso_or_null(run.started_at)) out["started_at"] = *started;
  if (auto finished = iso_or_null(run.finished_at)) out["finished_at"] = *finished;
  if (run.summary) out["summary"] = *run.summary;
  return out;
}

}  // namespace korvi::service::routines
