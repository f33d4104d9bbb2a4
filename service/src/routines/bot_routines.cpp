/*
 * Turns a bot's proposed routine into a stored one, under the same time zone and plan-interval
 * checks a person's routine meets. The zone is checked before any write. Finding the bot's
 * workspace, reading the schedule and the insert all happen inside one write. Only after it
 * succeeds is the routine announced and handed to the scheduler for its first run.
 */
#include "routines/bot_routines.hpp"

#include "agents/store.hpp"
#include "core/crypto.hpp"
#include "core/time.hpp"
#include "routines/changes.hpp"
#include "routines/interval_rules.hpp"
#include "routines/scheduler.hpp"

namespace korvi::service::routines {

std::variant<Routine, BotRoutineRefusal> create_for_bot(Services& svc, Scheduler& scheduler,
                                                        BotRoutine wanted) {
  if (auto refused = check_zone(wanted.timezone)) {
    return BotRoutineRefusal{refused->code, refused->message};
  }
  using Outcome = std::variant<Routine, BotRoutineRefusal>;
  auto written = svc.db.write([&](db::Connection& c) -> Result<Outcome> {
    auto bot = agents::find_agent(c, wanted.agent_id);
    if (!bot) return bot.error();
    if (!*bot) return korvi::fail("the bot is gone");
    Routine r;
    r.org_id = (*bot)->org_id;
    r.agent_id = wanted.agent_id;
    r.name = std::move(wanted.name);
    r.instructions = std::move(wanted.instructions);
    r.timezone = std::move(wanted.timezone);
    // The schedule goes through the same reading as a person's, so the plan's limit holds.
    if (auto refused =
            read_schedule(schedule_json(wanted.schedule), rules_for(c, r.org_id), r.schedule)) {
      return Outcome{BotRoutineRefusal{refused->code, refused->message}};
    }
    r.id = new_id();
    r.created_by = std::string(kByBot);
    r.owner_id = std::move(wanted.person_id);
    r.created_at = r.updated_at = now_ms();
    r.next_run_at = next_run_ms(r, scheduler.clock().now());
    if (auto added = insert_routine(c, r); !added) return added.error();
    return Outcome{std::move(r)};
  });
  // Two layers can fail: the write itself, and the callback returning an error; both become a
  // refusal with an empty code, marking a service failure rather than a refused schedule.
  if (!written) return BotRoutineRefusal{"", written.error().message};
  if (!*written) return BotRoutineRefusal{"", written->error().message};
  auto outcome = std::move(**written);
  // A refusal made inside the write keeps its code and is neither announced nor planned.
  if (const auto* made = std::get_if<Routine>(&outcome)) {
    announce(svc, *made);
    scheduler.plan(made->id, made->next_run_at);
  }
  return outcome;
}

}  // namespace korvi::service::routines
