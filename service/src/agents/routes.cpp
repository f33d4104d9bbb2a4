#include "agents/routes.hpp"

#include "agents/store.hpp"
#include "app/services.hpp"
#include "chat/hub.hpp"
#include "db/query.hpp"
#include "http/body.hpp"
#include "util/crypto.hpp"
#include "util/text.hpp"
#include "util/time.hpp"
#include "workspaces/store.hpp"

namespace korvi::service::agents {
namespace {

constexpr std::size_t kMaxInstruction = 20000;

void announce(Ctx& ctx, const std::string& org_id) {
  if (ctx.svc.chat != nullptr) ctx.svc.chat->publish(org_id, {{"type", "agents_changed"}});
}

Reply list(Ctx& ctx) {
  const auto it = ctx.req.query.find("org_id");
  if (it == ctx.req.query.end() || it->second.empty()) return bad_body("org_id is required");
  auto conn = ctx.svc.db.connection();
  if (!conn) return internal(conn.error());
  auto role = workspaces::active_role(**conn, ctx.user().user_id, it->second);
  if (!role) return internal(role.error());
  if (!*role) return not_found("workspace not found");
  auto bots = agents_of(**conn, it->second);
  if (!bots) return internal(bots.error());
  Json out = Json::array();
  for (const auto& a : *bots) out.push_back(agent_json(a, **role));
  return ok(out);
}

Reply create(Ctx& ctx) {
  BodyReader in(ctx.req);
  const auto org_id = in.text("org_id");
  const auto name = trim(in.text("name"));
  const auto title = trim(in.maybe_text("title").value_or(""));
  const auto instruction = in.maybe_text("instruction").value_or("");
  if (in.failed()) return in.problem();
  if (name.empty() || utf16_length(name) > 100) {
    return fail(400, "INVALID_REQUEST", "the bot's name needs 1 to 100 characters");
  }
  if (utf16_length(title) > 100 || utf16_length(instruction) > kMaxInstruction) {
    return fail(400, "INVALID_REQUEST", "the title or the instruction is too long");
  }
  auto made = ctx.svc.db.write([&](db::Connection& c) -> Reply {
    auto role = workspaces::active_role(c, ctx.user().user_id, org_id);
    if (!role) return internal(role.error());
    if (!*role) return not_found("workspace not found");
    const auto now = now_ms();
    Agent a{new_id(), org_id, name, title, instruction, now, now};
    auto added = db::run(c,
                         "INSERT INTO agents (id, org_id, name, role, instruction, created_at, "
                         "updated_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?6)",
                         a.id, a.org_id, a.name, a.title, a.instruction, now);
    if (!added) return internal(added.error());
    return ok(agent_json(a, **role), 201);
  });
  auto reply = settle(std::move(made));
  if (reply.status == 201) announce(ctx, org_id);
  return reply;
}

Reply remove(Ctx& ctx) {
  std::string org_id;
  auto removed = ctx.svc.db.write([&](db::Connection& c) -> Reply {
    auto bot = find_agent(c, ctx.param("agent"));
    if (!bot) return internal(bot.error());
    if (!*bot) return not_found("bot not found");
    auto role = workspaces::active_role(c, ctx.user().user_id, (*bot)->org_id);
    if (!role) return internal(role.error());
    if (!*role) return not_found("bot not found");
    if (**role == "MEMBER") return forbidden("only owners and admins remove bots");
    auto gone = db::run(c, "DELETE FROM agents WHERE id = ?1", (*bot)->id);
    if (!gone) return internal(gone.error());
    org_id = (*bot)->org_id;
    return ok({{"id", (*bot)->id}, {"removed", true}});
  });
  auto reply = settle(std::move(removed));
  if (reply.status == 200) announce(ctx, org_id);
  return reply;
}

}  // namespace

std::vector<Route> routes() {
  return {
      {Method::kGet, "/api/v1/agents", Access::kUser, list},
      {Method::kPost, "/api/v1/agents", Access::kUser, create},
      {Method::kDelete, "/api/v1/agents/{agent}", Access::kUser, remove},
  };
}

}  // namespace korvi::service::agents
