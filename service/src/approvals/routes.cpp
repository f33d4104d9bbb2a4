// Pending permission requests and questions of the signed-in person, so they can be answered
// without the conversation open.
#include "approvals/routes.hpp"

#include "audit/log.hpp"
#include "chat/hub.hpp"
#include "core/services.hpp"
#include "core/time.hpp"
#include "db/database.hpp"
#include "routines/scheduler.hpp"
#include "workspaces/store.hpp"

namespace korvi::service::approvals {
namespace {

Json entry_json(const audit::Waiting& p) {
  const auto& r = p.request;
  Json out = {{"turn_id", p.turn_id},
              {"call_id", r.value("call_id", "")},
              {"agent_id", p.agent_id},
              {"name", r.value("name", "")},
              {"tool", r.value("tool", "")},
              {"server", r.value("server", "")},
              {"summary", r.value("summary", "")},
              {"choices", r.value("choices", Json::array())},
              {"asked_at", iso_time(p.asked_at)},
              {"kind", p.kind}};
  if (r.contains("payment")) out["payment"] = r["payment"];
  if (p.kind == "input") {
    out["name"] = r.value("title", "");
    out["input"] = {{"title", r.value("title", "")},
                    {"message", r.value("message", "")},
                    {"fields", r.value("fields", Json::array())},
                    {"expires_at", r.value("expires_at", "")}};
  }
  return out;
}

Reply list(Ctx& ctx, chat::Hub& hub, routines::Scheduler& routines) {
  auto conn = ctx.svc.db.connection();
  if (!conn) return internal(conn.error());
  auto& c = **conn;
  auto rows = audit::waiting_for(c, ctx.user().user_id);
  if (!rows) return internal(rows.error());
  Json out = Json::array();
  for (const auto& p : *rows) {
    // A request outlives its turn only in the log: after a restart nothing can take the answer.
    // A routine's run is answered in the routine's conversation, which the entry names.
    std::string routine_id;
    if (!hub.find_turn(p.turn_id)) {
      routine_id = routines.routine_of_turn(p.turn_id);
      if (routine_id.empty()) continue;
    }
    auto standing = workspaces::standing_in(c, ctx.svc.payment, ctx.user().user_id, p.org_id);
    if (!standing) return internal(standing.error());
    if (!standing->role || standing->unpaid) continue;
    auto entry = entry_json(p);
    if (!routine_id.empty()) entry["routine_id"] = routine_id;
    out.push_back(std::move(entry));
  }
  return ok(std::move(out));
}

}  // namespace

std::vector<Route> routes(chat::Hub& hub, routines::Scheduler& routines) {
  return {{Method::kGet, "/api/v1/chat/approvals", Access::kUser,
           [&hub, &routines](Ctx& ctx) { return list(ctx, hub, routines); }}};
}

}  // namespace korvi::service::approvals
