// The tool catalogue, a bot's optional tool switches and its standing permissions.
#include <algorithm>
#include <array>

#include "core/crypto.hpp"
#include "core/services.hpp"
#include "core/text.hpp"
#include "core/time.hpp"
#include "crew/access.hpp"
#include "crew/routes.hpp"
#include "db/query.hpp"
#include "http/body.hpp"

namespace korvi::service::crew {
namespace {

// A catalogue entry. Optional tools can be switched per bot; the others are always listed as
// system tools.
struct Tool {
  std::string_view key;
  std::string_view name;
  std::string_view description;
  bool optional;
  bool on_by_default;
};

// This array's order is the order of both the catalogue reply and the tools_of() lists.
constexpr std::array kTools{
    Tool{"memory", "Memory", "Saves and recalls what matters about you.", false, true},
    Tool{"pages", "Pages", "Writes and edits the workspace's pages.", false, true},
    Tool{"ask", "Ask a person", "Asks you when it needs a decision.", false, true},
    Tool{"web_search", "Web search", "Searches the web for current information.", true, true},
    Tool{"browser", "Browser", "Uses a browser on the workspace computer.", true, true},
    Tool{"code_runner", "Code runner", "Runs short scripts to work with data.", true, true},
    Tool{"terminal", "Terminal", "Runs commands on the workspace computer.", true, false},
    Tool{"image_generation", "Image generation", "Draws pictures from a description.", true, false},
};

const Tool* find_tool(std::string_view key) {
  const auto* it = std::ranges::find_if(kTools, [key](const Tool& t) { return t.key == key; });
  return it == kTools.end() ? nullptr : &*it;
}

Json tool_json(const Tool& t) {
  return {{"key", t.key}, {"name", t.name}, {"description", t.description}};
}

// The catalogue is static, so it needs no database or bot access.
Reply catalog(Ctx&) {
  Json out = Json::array();
  for (const auto& t : kTools) {
    auto item = tool_json(t);
    item["optional"] = t.optional;
    out.push_back(std::move(item));
  }
  return ok(out);
}

// System and optional tools of a bot; a switch never set keeps the catalogue's default.
Result<Json> tools_of(db::Connection& c, const std::string& agent_id) {
  // The table's primary key allows at most one row per tool for a bot, and rows with keys not in
  // kTools are ignored by the loop below.
  auto set = db::all(
      c, "SELECT tool_key, enabled FROM agent_tools WHERE agent_id = ?1",
      [](const db::Statement& s) {
        return std::pair{s.text(0), s.integer(1) != 0};
      },
      agent_id);
  if (!set) return set.error();
  Json system = Json::array();
  Json optional = Json::array();
  for (const auto& t : kTools) {
    if (!t.optional) {
      system.push_back(tool_json(t));
      continue;
    }
    // Example: terminal defaults to off; a stored row with enabled 1 turns it on, and with no row
    // it stays off.
    bool on = t.on_by_default;
    for (const auto& [key, enabled] : *set) {
      if (key == t.key) on = enabled;
    }
    auto item = tool_json(t);
    item["enabled"] = on;
    optional.push_back(std::move(item));
  }
  return Json{{"system", system}, {"optional", optional}};
}

Reply get_tools(Ctx& ctx) {
  auto conn = ctx.svc.db.connection();
  if (!conn) return internal(conn.error());
  BotAccess access;
  if (auto refused = load_bot(ctx, **conn, access)) return std::move(*refused);
  auto tools = tools_of(**conn, access.bot.id);
  if (!tools) return internal(tools.error());
  return ok(*tools);
}

// tool_keys is the whole set of optional tools to turn on, and every optional tool left out is
// switched off; for example, ["terminal"] turns on terminal only.
Reply set_tools(Ctx& ctx) {
  BodyReader in(ctx.req);
  const auto& keys = in.raw("tool_keys");
  if (in.failed()) return in.problem();
  if (!keys.is_array()) return bad_body("tool_keys must be a list");
  std::vector<std::string> on;
  for (const auto& k : keys) {
    if (!k.is_string()) return bad_body("tool_keys must be a list of texts");
    const auto* tool = find_tool(k.get<std::string>());
    // One unknown key or system tool refuses the whole request before anything is written.
    if (tool == nullptr || !tool->optional) {
      return fail(400, "TOOL_NOT_OPTIONAL", "Only optional tools can be switched.");
    }
    on.push_back(k.get<std::string>());
  }
  return settle(ctx.svc.db.write([&](db::Connection& c) -> Reply {
    BotAccess access;
    if (auto refused = load_bot(ctx, c, access)) return std::move(*refused);
    // A row is written for every optional tool, so after the first save this bot no longer follows
    // the catalogue defaults.
    for (const auto& t : kTools) {
      if (!t.optional) continue;
      const bool enabled = std::ranges::find(on, t.key) != on.end();
      auto saved = db::run(c,
                           "INSERT INTO agent_tools (agent_id, tool_key, enabled) VALUES (?1, ?2, "
                           "?3) ON CONFLICT (agent_id, tool_key) DO UPDATE SET enabled = ?3",
                           access.bot.id, t.key, enabled ? 1 : 0);
      if (!saved) return internal(saved.error());
    }
    auto tools = tools_of(c, access.bot.id);
    if (!tools) return internal(tools.error());
    return ok(*tools);
  }));
}

Result<Json> permissions_of(db::Connection& c, const std::string& agent_id) {
  auto rows = db::all(
      c,
      "SELECT id, scope_type, scope_key FROM agent_permissions WHERE agent_id = ?1 "
      "ORDER BY created_at, id",
      [](const db::Statement& s) {
        return Json{{"id", s.text(0)}, {"scope_type", s.text(1)}, {"scope_key", s.text(2)}};
      },
      agent_id);
  if (!rows) return rows.error();
  return Json(*rows);
}

Reply get_permissions(Ctx& ctx) {
  auto conn = ctx.svc.db.connection();
  if (!conn) return internal(conn.error());
  BotAccess access;
  if (auto refused = load_bot(ctx, **conn, access)) return std::move(*refused);
  auto list = permissions_of(**conn, access.bot.id);
  if (!list) return internal(list.error());
  return ok(*list);
}

Reply grant_permission(Ctx& ctx) {
  BodyReader in(ctx.req);
  const auto type = in.text("scope_type");
  const auto key = bounded_text(in.text("scope_key"), 200);
  if (in.failed()) return in.problem();
  // A falsy result from bounded_text with its 200 limit, or a scope type other than the two below,
  // is refused.
  if (!key || (type != "MCP_SERVER" && type != "TOOL")) {
    return fail(400, "INVALID_REQUEST", "Name a tool or an app to allow.");
  }
  return settle(ctx.svc.db.write([&](db::Connection& c) -> Reply {
    BotAccess access;
    if (auto refused = load_bot(ctx, c, access)) return std::move(*refused);
    // Because of UNIQUE (agent_id, scope_type, scope_key), a repeated grant keeps the first row
    // with its id and created_at, and the new id is dropped; either way the reply is the full
    // list.
    auto added = db::run(c,
                         "INSERT INTO agent_permissions (id, agent_id, scope_type, scope_key, "
                         "created_at) VALUES (?1, ?2, ?3, ?4, ?5) ON CONFLICT DO NOTHING",
                         new_id(), access.bot.id, type, *key, now_ms());
    if (!added) return internal(added.error());
    auto list = permissions_of(c, access.bot.id);
    if (!list) return internal(list.error());
    return ok(*list);
  }));
}

Reply remove_permission(Ctx& ctx) {
  return settle(ctx.svc.db.write([&](db::Connection& c) -> Reply {
    BotAccess access;
    if (auto refused = load_bot(ctx, c, access)) return std::move(*refused);
    // The delete is limited to this bot, so another bot's permission id counts as not found.
    auto gone = db::run(c, "DELETE FROM agent_permissions WHERE id = ?1 AND agent_id = ?2",
                        ctx.param("permission"), access.bot.id);
    if (!gone) return internal(gone.error());
    // *gone is the count of rows deleted; 0 means nothing matched.
    if (*gone == 0) return not_found("This permission isn't there anymore.");
    return ok({{"id", ctx.param("permission")}, {"removed", true}});
  }));
}

}  // namespace

std::vector<Route> tool_routes() {
  return {
      {Method::kGet, "/api/v1/tools", Access::kUser, catalog},
      {Method::kGet, "/api/v1/agents/{agent}/tools", Access::kUser, get_tools},
      {Method::kPut, "/api/v1/agents/{agent}/tools", Access::kUser, set_tools},
      {Method::kGet, "/api/v1/agents/{agent}/permissions", Access::kUser, get_permissions},
      {Method::kPost, "/api/v1/agents/{agent}/permissions", Access::kUser, grant_permission},
      {Method::kDelete, "/api/v1/agents/{agent}/permissions/{permission}", Access::kUser,
       remove_permission},
  };
}

}  // namespace korvi::service::crew
