#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/sqlite.hpp"
#include "http/reply.hpp"
#include "routines/schedule.hpp"

namespace korvi::service::routines {

/// `created_by` of a routine a bot set up in a chat; otherwise it holds the person's user id.
inline constexpr std::string_view kByBot = "bot";
/// `paused_reason` of a routine the service switched off after failed runs in a row.
inline constexpr std::string_view kPausedForFailures = "failures";

/// One run of a routine.
struct Run {
  std::string id;
  std::string routine_id;
  std::string status;   ///< queued, running, waiting, done, failed, stopped or skipped.
  std::string trigger;  ///< "manual" for Run now, "schedule" for a scheduled run.
  std::string turn_id;
  std::optional<std::string> summary;
  std::int64_t created_at = 0;
  std::optional<std::int64_t> started_at;
  std::optional<std::int64_t> finished_at;
};

/// A routine as stored, with its latest run when it has one.
struct Routine {
  std::string id;
  std::string org_id;
  std::string agent_id;
  std::string name;
  std::string instructions;
  Schedule schedule;
  std::string timezone;
  bool notify_when_done = true;
  bool enabled = true;
  std::optional<std::string> paused_reason;
  std::int64_t failures_in_a_row = 0;
  std::optional<std::int64_t> next_run_at;  ///< Milliseconds; nothing when none is scheduled.
  std::string created_by;
  std::string owner_id;  ///< The person its notices go to.
  std::int64_t created_at = 0;
  std::int64_t updated_at = 0;
  std::optional<Run> last_run;
};

/// The routine with this id, whatever its workspace.
Result<std::optional<Routine>> find_routine(db::Connection& c, std::string_view id);

/// A workspace's routines by name.
Result<std::vector<Routine>> routines_of(db::Connection& c, std::string_view org_id);

/// Stores a new routine. Runs inside a write.
Result<void> insert_routine(db::Connection& c, const Routine& routine);

/// Saves every field of a routine but its runs. Runs inside a write.
Result<void> save_routine(db::Connection& c, const Routine& routine);

/// Removes a routine and its runs. Runs inside a write; false when there was no such routine.
Result<bool> delete_routine(db::Connection& c, std::string_view id);

/// A routine's newest runs, at most `limit`, newest first.
Result<std::vector<Run>> runs_of(db::Connection& c, std::string_view routine_id,
                                 std::int64_t limit);

/// How many of a routine's newest runs are kept; older ones are dropped as new ones come.
inline constexpr std::int64_t kRunsKept = 100;

/// Drops the routine's runs beyond its newest `keep`, never an active one. Runs inside a write.
Result<void> trim_runs(db::Connection& c, std::string_view routine_id, std::int64_t keep);

/// Stores a new run. Runs inside a write.
Result<void> insert_run(db::Connection& c, const Run& run);

/// Saves a run's status, times and summary. Runs inside a write.
Result<void> save_run(db::Connection& c, const Run& run);

/// Whether any run of the routine is active; a skipped run may be newer than the active one.
Result<bool> has_active_run(db::Connection& c, std::string_view routine_id);

/// Whether the turn `turn_id` was a run of the routine or a reply in its conversation.
Result<bool> has_turn(db::Connection& c, std::string_view routine_id, std::string_view turn_id);

/// Ends the runs a stopped service left active as failed, with `summary`; answers how many.
Result<std::int64_t> end_abandoned_runs(db::Connection& c, std::int64_t now,
                                        std::string_view summary);

/// A routine the scheduler waits for.
struct Planned {
  std::string routine_id;
  std::int64_t at = 0;
};

/// Every switched-on routine with a next run, earliest first.
Result<std::vector<Planned>> planned_routines(db::Connection& c);

/// The routine on the wire.
Json routine_json(const Routine& routine);
/// A run on the wire.
Json run_json(const Run& run);

}  // namespace korvi::service::routines
