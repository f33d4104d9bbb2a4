// A workspace's routines. Every active member of the workspace reaches them, and a routine is
// always run by a bot of its own workspace. Every change goes out live as `routines_changed`.
#include "routines/routes.hpp"

#include "agents/store.hpp"
#include "core/crypto.hpp"
#include "core/services.hpp"
#include "core/text.hpp"
#include "core/time.hpp"
#include "http/body.hpp"
#include "http/query.hpp"
#include "routines/changes.hpp"
#include "routines/interval_rules.hpp"
#include "routines/scheduler.hpp"
#include "routines/store.hpp"
#include "workspaces/member_check.hpp"

namespace korvi::service::routines {
namespace {

// Name and instruction limits are measured with utf16_length, so a character outside the basic
// plane counts as two of the 80.
constexpr std::size_t kMaxName = 80;
constexpr std::size_t kMaxInstructions = 4000;
// Page size of the runs list when no limit is given, and the largest limit accepted.
constexpr std::int64_t kRunsByDefault = 20;
constexpr std::int64_t kMostRuns = 100;

Reply routine_not_found() {
  return fail(404, "NOT_FOUND", "This routine isn't there anymore.");
}

Reply bot_not_found() {
  return fail(404, "AGENT_NOT_FOUND", "This bot isn't available anymore.");
}

// Turns a schedule or time zone refusal into a 400 that keeps the refusal's own code and message.
Reply refuse(const Refusal& refusal) {
  return fail(400, refusal.code, refusal.message);
}

Reply invalid(std::string_view message) {
  return fail(400, "VALIDATION_ERROR", message);
}

// Whether the caller may reach what `org_id` holds; answers the refusal when not.
std::optional<Reply> check_member(const Ctx& ctx, db::Connection& c, std::string_view org_id,
                                  const Reply& outsider) {
  return workspaces::refuse_unless_member(c, ctx.svc.payment, ctx.user().user_id, org_id, outsider);
}

// Loads the routine of the path parameter "routine" when the caller may reach it.
std::optional<Reply> load_routine(const Ctx& ctx, db::Connection& c, Routine& out) {
  auto found = find_routine(c, ctx.param("routine"));
  if (!found) return internal(found.error());
  if (!*found) return routine_not_found();
  // An outsider gets the same 404 as for a missing routine, so a routine id reveals nothing about
  // other workspaces.
  if (auto refused = check_member(ctx, c, (*found)->org_id, routine_not_found())) return refused;
  out = std::move(**found);
  return std::nullopt;
}

// A routine is run by a bot of its own workspace; any other bot reads as gone.
std::optional<Reply> check_bot(db::Connection& c, std::string_view agent_id,
                               std::string_view org_id) {
  auto bot = agents::find_agent(c, agent_id);
  if (!bot) return internal(bot.error());
  // A bot in another workspace is answered exactly like a missing one.
  if (!*bot || (*bot)->org_id != org_id) return bot_not_found();
  return std::nullopt;
}

// Refuses a schedule that runs more often than the routine's workspace allows.
std::optional<Reply> check_interval(db::Connection& c, const Routine& r) {
  Schedule checked;
  // Reads the stored schedule again, this time under the workspace's plan rules; the re-read copy
  // is thrown away and only a refusal matters.
  if (auto refused = read_schedule(schedule_json(r.schedule), rules_for(c, r.org_id), checked)) {
    return refuse(*refused);
  }
  return std::nullopt;
}

// Reads a boolean field into `out` when it is present.
std::optional<Reply> read_switch(BodyReader& in, const char* name, bool& out) {
  const auto& field = in.raw(name);
  // An absent field leaves `out` as it was, so an update keeps the stored value and a create keeps
  // the Routine default.
  if (field.is_null()) return std::nullopt;
  if (!field.is_boolean()) return bad_body(std::string(name) + " must be true or false");
  out = field.get<bool>();
  return std::nullopt;
}

// Applies the fields of a create or change body to `r`, checked in the order of the form, the
// first problem winning. When `creating`, absent fields count as empty.
std::optional<Reply> apply_fields(BodyReader& in, Routine& r, bool creating) {
  auto agent_id = in.maybe_text("agent_id");
  auto name = in.maybe_text("name");
  auto instructions = in.maybe_text("instructions");
  auto timezone = in.maybe_text("timezone");
  // Type problems of the four text fields are reported before any value check runs.
  if (in.failed()) return in.problem();
  // On update an absent field keeps its stored value; a present one, like every field on create,
  // is trimmed and must not be empty, so "  " as a bot id is refused.
  if (agent_id || creating) {
    r.agent_id = trim(agent_id.value_or(""));
    if (r.agent_id.empty()) return invalid("Pick the bot that runs it.");
  }
  if (name || creating) {
    r.name = trim(name.value_or(""));
    if (r.name.empty()) return invalid("Give it a name.");
    if (utf16_length(r.name) > kMaxName) return invalid("Keep the name under 80 characters.");
  }
  if (instructions || creating) {
    r.instructions = trim(instructions.value_or(""));
    if (r.instructions.empty()) return invalid("Say what the bot should do each time.");
    if (utf16_length(r.instructions) > kMaxInstructions) {
      return invalid("Keep it under 4000 characters.");
    }
  }
  if (const auto& schedule = in.raw("schedule"); !schedule.is_null() || creating) {
    // Empty rules here: the plan's interval needs the workspace's subscription, so it is checked
    // later inside the write by check_interval.
    if (auto refused = read_schedule(schedule, {}, r.schedule)) return refuse(*refused);
  }
  if (timezone || creating) {
    r.timezone = trim(timezone.value_or(""));
    if (auto refused = check_zone(r.timezone)) return refuse(*refused);
  }
  if (auto refused = read_switch(in, "notify_when_done", r.notify_when_done)) return refused;
  return std::nullopt;
}

Reply list(Ctx& ctx) {
  const auto org_id = text_param(ctx.req, "org_id");
  // A missing org_id is a 400, while a workspace the caller is not a member of answers as not
  // found.
  if (org_id.empty()) return bad_body("org_id is required");
  auto conn = ctx.svc.db.connection();
  if (!conn) return internal(conn.error());
  if (auto refused = check_member(ctx, **conn, org_id, not_found("workspace not found"))) {
    return std::move(*refused);
  }
  auto items = routines_of(**conn, org_id);
  if (!items) return internal(items.error());
  Json out = Json::array();
  for (const auto& r : *items) out.push_back(routine_json(r));
  return ok(std::move(out));
}

Reply read(Ctx& ctx) {
  auto conn = ctx.svc.db.connection();
  if (!conn) return internal(conn.error());
  Routine r;
  if (auto refused = load_routine(ctx, **conn, r)) return std::move(*refused);
  return ok(routine_json(r));
}

Reply create(Ctx& ctx, Scheduler& scheduler) {
  BodyReader in(ctx.req);
  Routine r;
  r.org_id = in.text("org_id");
  // org_id is read before the other fields, so a body without it fails there first.
  if (in.failed()) return in.problem();
  if (auto refused = apply_fields(in, r, true)) return std::move(*refused);
  // Membership, the bot and the plan interval are checked inside the same write that inserts the
  // routine.
  auto reply = settle(ctx.svc.db.write([&](db::Connection& c) -> Reply {
    if (auto refused = check_member(ctx, c, r.org_id, not_found("workspace not found"))) {
      return std::move(*refused);
    }
    if (auto refused = check_bot(c, r.agent_id, r.org_id)) return std::move(*refused);
    if (auto refused = check_interval(c, r)) return std::move(*refused);
    r.id = new_id();
    r.created_by = ctx.user().user_id;
    // A person's routine tells its maker of its runs; a bot's routine tells the person the bot
    // talked to.
    r.owner_id = r.created_by;
    r.created_at = r.updated_at = now_ms();
    // The first run comes from the scheduler's clock, which a test may hold still, while the
    // stored timestamps use the wall clock.
    r.next_run_at = next_run_ms(r, scheduler.clock().now());
    if (auto added = insert_routine(c, r); !added) return internal(added.error());
    return ok(routine_json(r), 201);
  }));
  // The routine is announced and planned only when the write's reply is a success.
  if (reply.ok()) {
    announce(ctx.svc, r);
    scheduler.plan(r.id, r.next_run_at);
  }
  return reply;
}

Reply update(Ctx& ctx, Scheduler& scheduler) {
  BodyReader in(ctx.req);
  // Only the body's shape is checked before the write; field values are applied to the stored
  // routine inside it.
  if (in.failed()) return in.problem();
  Routine r;
  auto reply = settle(ctx.svc.db.write([&](db::Connection& c) -> Reply {
    if (auto refused = load_routine(ctx, c, r)) return std::move(*refused);
    const auto bot_before = r.agent_id;
    if (auto refused = apply_fields(in, r, false)) return std::move(*refused);
    // The bot is rechecked only when it changed, so a routine whose bot has left its workspace can
    // still be edited or switched off.
    if (r.agent_id != bot_before) {
      if (auto refused = check_bot(c, r.agent_id, r.org_id)) return std::move(*refused);
    }
    // A routine set up before its workspace's plan changed keeps running; only a new schedule
    // is held to the plan.
    if (!in.raw("schedule").is_null()) {
      // This checks the whole new schedule against the current plan, not just its changed parts.
      if (auto refused = check_interval(c, r)) return std::move(*refused);
    }
    const bool was_on = r.enabled;
    if (auto refused = read_switch(in, "enabled", r.enabled)) return std::move(*refused);
    // Switching a routine on is the person's answer to whatever switched it off.
    if (r.enabled && !was_on) {
      r.paused_reason.reset();
      r.failures_in_a_row = 0;
    }
    r.updated_at = now_ms();
    // Every update recomputes the next run from the scheduler's clock, even when only the name
    // changed, and the scheduler is given it after the write.
    r.next_run_at = next_run_ms(r, scheduler.clock().now());
    if (auto saved = save_routine(c, r); !saved) return internal(saved.error());
    return ok(routine_json(r));
  }));
  if (reply.ok()) {
    announce(ctx.svc, r);
    scheduler.plan(r.id, r.next_run_at);
  }
  return reply;
}

Reply remove(Ctx& ctx, Scheduler& scheduler) {
  Routine r;
  auto reply = settle(ctx.svc.db.write([&](db::Connection& c) -> Reply {
    if (auto refused = load_routine(ctx, c, r)) return std::move(*refused);
    auto gone = delete_routine(c, r.id);
    if (!gone) return internal(gone.error());
    // The routine was found but no row was deleted, as when another request removed it meanwhile;
    // this is answered as not found.
    if (!*gone) return routine_not_found();
    return ok({{"id", r.id}, {"removed", true}});
  }));
  if (reply.ok()) {
    announce_deleted(ctx.svc, r.org_id, r.id);
    // Cancels the planned run first, then stops a run already under way.
    scheduler.plan(r.id, std::nullopt);
    scheduler.stop(r.id);
  }
  return reply;
}

// Starts a run at once, on the routine as saved. One run at a time: while one is active another
// is refused.
Reply run_now(Ctx& ctx, Scheduler& scheduler) {
  Routine r;
  Run run;
  auto reply = settle(ctx.svc.db.write([&](db::Connection& c) -> Reply {
    if (auto refused = load_routine(ctx, c, r)) return std::move(*refused);
    auto busy = has_active_run(c, r.id);
    if (!busy) return internal(busy.error());
    // Busy when the store holds an active run or the scheduler holds a turn for the routine; a
    // conversation reply also holds a turn, so a run is refused while a reply is under way.
    if (*busy || scheduler.active_turn(r.id)) {
      return fail(409, "CONFLICT", "This routine is running now.");
    }
    if (auto refused = check_bot(c, r.agent_id, r.org_id)) return std::move(*refused);
    run = Run{new_id(),
              r.id,
              "queued",
              "manual",
              new_id(),
              std::nullopt,
              scheduler.clock().now(),
              std::nullopt,
              std::nullopt};
    if (auto added = insert_run(c, run); !added) return internal(added.error());
    // The new run is inserted and the routine's runs trimmed to kRunsKept in the same write.
    if (auto trimmed = trim_runs(c, r.id, kRunsKept); !trimmed) return internal(trimmed.error());
    // last_run is set only on the in-memory copy, so the announced routine shows the new queued
    // run.
    r.last_run = run;
    return ok(run_json(run));
  }));
  if (reply.ok()) {
    announce(ctx.svc, r);
    // The run is launched only after it is stored, on the routine as read inside the write.
    scheduler.launch(r, run);
  }
  return reply;
}

// Stops the routine's active run; the run then ends as stopped.
Reply stop(Ctx& ctx, Scheduler& scheduler) {
  auto conn = ctx.svc.db.connection();
  if (!conn) return internal(conn.error());
  Routine r;
  if (auto refused = load_routine(ctx, **conn, r)) return std::move(*refused);
  // `stopping` passes on scheduler.stop's result; nothing is written here.
  return ok({{"id", r.id}, {"stopping", scheduler.stop(r.id)}});
}

// Moves the test clock, so a test makes time pass at once.
Reply set_clock(Ctx& ctx, Scheduler& scheduler) {
  BodyReader in(ctx.req);
  // The route exists only with a controlled clock, so the set below always takes effect and the
  // echoed time equals now_ms.
  const auto now = in.integer("now_ms");
  if (in.failed()) return in.problem();
  scheduler.clock().set(now);
  // clock_moved comes after set, so the scheduler is told of the time only once it holds the new
  // value.
  scheduler.clock_moved();
  return ok({{"now_ms", scheduler.clock().now()}});
}

Reply runs(Ctx& ctx) {
  // A missing limit gives 20; 0, 101 or a non-number is refused.
  const auto limit = whole_number(ctx.req, "limit", kRunsByDefault, 1, kMostRuns);
  if (!limit) return bad_body("limit must be a whole number from 1 to 100");
  auto conn = ctx.svc.db.connection();
  if (!conn) return internal(conn.error());
  Routine r;
  if (auto refused = load_routine(ctx, **conn, r)) return std::move(*refused);
  auto items = runs_of(**conn, r.id, *limit);
  if (!items) return internal(items.error());
  Json out = Json::array();
  for (const auto& run : *items) out.push_back(run_json(run));
  return ok(std::move(out));
}

}  // namespace

std::vector<Route> routes(Scheduler& scheduler) {
  // Adapts handlers that need the scheduler to the one-argument Handler type; the scheduler is
  // captured by reference, so it must outlive the table.
  const auto with = [&scheduler](Reply (*handler)(Ctx&, Scheduler&)) -> Handler {
    return [&scheduler, handler](Ctx& ctx) { return handler(ctx, scheduler); };
  };
  std::vector<Route> table = {
      {Method::kGet, "/api/v1/routines", Access::kUser, list},
      {Method::kPost, "/api/v1/routines", Access::kUser, with(create)},
      {Method::kGet, "/api/v1/routines/{routine}", Access::kUser, read},
      {Method::kPatch, "/api/v1/routines/{routine}", Access::kUser, with(update)},
      {Method::kDelete, "/api/v1/routines/{routine}", Access::kUser, with(remove)},
      {Method::kGet, "/api/v1/routines/{routine}/runs", Access::kUser, runs},
      {Method::kPost, "/api/v1/routines/{routine}/run", Access::kUser, with(run_now)},
      {Method::kPost, "/api/v1/routines/{routine}/stop", Access::kUser, with(stop)},
  };
  // The clock route is added only with a controlled clock, and only for loopback callers.
  if (scheduler.clock().controlled()) {
    table.push_back(
        {Method::kPost, "/api/v1/dev/routines/clock", Access::kLoopback, with(set_clock)});
  }
  return table;
}

}  // namespace korvi::service::routines
