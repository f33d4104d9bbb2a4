// When a bot may start on things by itself.
#include <array>

#include "core/services.hpp"
#include "core/text.hpp"
#include "crew/access.hpp"
#include "crew/routes.hpp"
#include "db/query.hpp"
#include "http/body.hpp"

namespace korvi::service::crew {
namespace {

// These are the only watch keys put() accepts; their order here is the order the stored list
// takes.
constexpr std::array<std::string_view, 4> kWatchKeys{"calendar", "email", "deadlines", "routines"};

// These defaults are answered when a bot has no row: off, watching calendar and deadlines, and 3
// runs a day.
struct Proactive {
  bool enabled = false;
  Json watch = Json::array({"calendar", "deadlines"});
  std::int64_t daily_cap = 3;
};

Json proactive_json(const Proactive& p) {
  return {
      {"enabled", p.enabled}, {"watch", p.watch}, {"daily_cap", p.daily_cap}, {"runs_today", 0}};
}

Result<Proactive> proactive_of(db::Connection& c, const std::string& agent_id) {
  auto row = db::one(
      c, "SELECT enabled, watch, daily_cap FROM agent_proactive WHERE agent_id = ?1",
      [](const db::Statement& s) {
        Proactive p;
        p.enabled = s.integer(0) != 0;
        // With exceptions off, unreadable text parses to a non-array value, which the next line
        // replaces with an empty list.
        p.watch = Json::parse(s.text(1), nullptr, false);
        if (!p.watch.is_array()) p.watch = Json::array();
        p.daily_cap = s.integer(2);
        return p;
      },
      agent_id);
  if (!row) return row.error();
  return row->value_or(Proactive{});
}

Reply get(Ctx& ctx) {
  auto conn = ctx.svc.db.connection();
  if (!conn) return internal(conn.error());
  BotAccess access;
  if (auto refused = load_bot(ctx, **conn, access)) return std::move(*refused);
  auto p = proactive_of(**conn, access.bot.id);
  if (!p) return internal(p.error());
  return ok(proactive_json(*p));
}

Reply put(Ctx& ctx) {
  BodyReader in(ctx.req);
  const auto& enabled = in.raw("enabled");
  const auto& watch = in.raw("watch");
  const auto cap = in.integer("daily_cap");
  // timezone is optional and trimmed, and it is empty when absent; only its length in UTF-16 units
  // is checked.
  const auto timezone = trim(in.maybe_text("timezone").value_or(""));
  if (in.failed()) return in.problem();
  if (!enabled.is_boolean() || !watch.is_array()) {
    return bad_body("enabled must be true or false and watch a list");
  }
  // The message names only the cap, even when the timezone is what is too long.
  if (cap < 1 || cap > 10 || utf16_length(timezone) > 64) {
    return fail(400, "INVALID_REQUEST", "A bot can start on its own 1 to 10 times a day.");
  }
  Proactive p;
  p.enabled = enabled.get<bool>();
  p.daily_cap = cap;
  p.watch = Json::array();
  // Looping over known keys on the outside pushes each key at most once, in kWatchKeys order; for
  // example, ["email","calendar"] is stored as ["calendar","email"].
  for (const auto key : kWatchKeys) {
    for (const auto& w : watch) {
      if (w.is_string() && w.get<std::string>() == key) {
        p.watch.push_back(key);
        break;
      }
    }
  }
  // A size mismatch catches both faults: ["email","email"] keeps 1 of 2, and ["sms"] keeps 0 of 1.
  if (p.watch.size() != watch.size()) {
    return fail(400, "INVALID_REQUEST", "Unknown or repeated things to watch.");
  }
  return settle(ctx.svc.db.write([&](db::Connection& c) -> Reply {
    BotAccess access;
    if (auto refused = load_bot(ctx, c, access)) return std::move(*refused);
    // An upsert, so the first save creates the row and later saves overwrite every column.
    auto saved = db::run(c,
                         "INSERT INTO agent_proactive (agent_id, enabled, watch, daily_cap, "
                         "timezone) VALUES (?1, ?2, ?3, ?4, ?5) ON CONFLICT (agent_id) DO UPDATE "
                         "SET enabled = ?2, watch = ?3, daily_cap = ?4, timezone = ?5",
                         access.bot.id, p.enabled ? 1 : 0, p.watch.dump(), p.daily_cap, timezone);
    if (!saved) return internal(saved.error());
    return ok(proactive_json(p));
  }));
}

}  // namespace

std::vector<Route> proactive_routes() {
  return {
      {Method::kGet, "/api/v1/agents/{agent}/proactive", Access::kUser, get},
      {Method::kPut, "/api/v1/agents/{agent}/proactive", Access::kUser, put},
  };
}

}  // namespace korvi::service::crew
