// The apps a workspace's bots may use: the catalog with the workspace's connections, the
// connections themselves, and each bot's app settings.
#include "apps/routes.hpp"

#include <algorithm>
#include <set>

#include "apps/bot_apps.hpp"
#include "apps/store.hpp"
#include "core/services.hpp"
#include "crew/access.hpp"
#include "http/body.hpp"
#include "http/query.hpp"
#include "workspaces/member_check.hpp"
#include "workspaces/store.hpp"

namespace korvi::service::apps {
namespace {

/// More settings than the catalog has apps is never a real request.
constexpr std::size_t kMostSettings = 100;
// Limits how many names one setting's allowed_tools may list.
constexpr std::size_t kMostTools = 200;
// Limits the length of each tool name, counted in bytes.
constexpr std::size_t kLongestToolName = 200;

// The same 404 covers a connection that is missing, one that is in another workspace, and another
// user's personal one, so a caller cannot tell these cases apart.
Reply connection_not_found() {
  return fail(404, "CONNECTION_NOT_FOUND", "This connection isn't available anymore.");
}

// Owners and admins of a shared workspace manage the connections made for all of it.
Result<bool> is_manager(db::Connection& c, const Ctx& ctx, std::string_view org_id) {
  // Only an active owner or admin of a TEAM workspace counts as a manager, so no one is a manager
  // of any other kind of workspace.
  auto memberships = workspaces::memberships_of(c, ctx.svc.payment, ctx.user().user_id);
  if (!memberships) return memberships.error();
  return std::ranges::any_of(*memberships, [&](const workspaces::Membership& m) {
    return m.org_id == org_id && m.status == "ACTIVE" && m.org_type == "TEAM" &&
           (m.role == "OWNER" || m.role == "ADMIN");
  });
}

// A workspace connection may be removed by managers, and a personal one only by the user who made
// it.
bool may_remove(const Connection& connection, const Ctx& ctx, bool manager) {
  return connection.owner_type == "WORKSPACE" ? manager : connection.user_id == ctx.user().user_id;
}

// An empty agent_id leaves the field out, which marks a change that is not tied to one bot, such
// as a removed connection.
void announce(Services& svc, const std::string& org_id, const std::string& agent_id) {
  Json frame = {{"type", "apps_changed"}};
  if (!agent_id.empty()) frame["agent_id"] = agent_id;
  svc.live.publish(org_id, std::move(frame));
}

// can_connect_workspace starts false; list_apps sets it for the workspace it is asked about.
Json app_json(const CatalogApp& app) {
  Json out = {{"id", app.id},
              {"key", app.key},
              {"name", app.name},
              {"description", app.description},
              {"icon", app.icon},
              {"category", app.category},
              {"docs_url", app.docs_url},
              {"kind", "CATALOG"},
              {"connectable", true},
              {"auth_type", app.auth_type},
              {"can_connect_workspace", false}};
  return out;
}

// Without org_id it returns the bare catalog. With one, the caller must be a member, and each app
// gets that workspace's connections attached.
Reply list_apps(Ctx& ctx) {
  const auto org_id = text_param(ctx.req, "org_id");
  Json out = Json::array();
  if (org_id.empty()) {
    for (const auto& app : catalog()) out.push_back(app_json(app));
    return ok(std::move(out));
  }
  auto conn = ctx.svc.db.connection();
  if (!conn) return internal(conn.error());
  if (auto refused = workspaces::refuse_unless_member(**conn, ctx.svc.payment, ctx.user().user_id,
                                                      org_id, not_found("workspace not found"))) {
    return std::move(*refused);
  }
  auto manager = is_manager(**conn, ctx, org_id);
  if (!manager) return internal(manager.error());
  auto connections = connections_for(**conn, org_id, ctx.user().user_id);
  if (!connections) return internal(connections.error());
  for (const auto& app : catalog()) {
    auto item = app_json(app);
    // Only managers may connect a workspace account, and only to apps that need an account.
    item["can_connect_workspace"] = needs_account(app) && *manager;
    // The newest connection of each kind is the one in use; the list is newest first.
    for (const auto& c : *connections) {
      if (c.server_id != app.id) continue;
      const char* field =
          c.owner_type == "WORKSPACE" ? "workspace_connection" : "personal_connection";
      // Because the list is newest first, the first connection for each field is kept and any
      // older ones are skipped.
      if (!item.contains(field)) item[field] = connection_json(c, may_remove(c, ctx, *manager));
    }
    out.push_back(std::move(item));
  }
  return ok(std::move(out));
}

// Unlike list_apps, this route needs org_id and answers 400 without it.
Reply list_connections(Ctx& ctx) {
  const auto org_id = text_param(ctx.req, "org_id");
  if (org_id.empty()) return bad_body("org_id is required");
  auto conn = ctx.svc.db.connection();
  if (!conn) return internal(conn.error());
  if (auto refused = workspaces::refuse_unless_member(**conn, ctx.svc.payment, ctx.user().user_id,
                                                      org_id, not_found("workspace not found"))) {
    return std::move(*refused);
  }
  auto manager = is_manager(**conn, ctx, org_id);
  if (!manager) return internal(manager.error());
  auto connections = connections_for(**conn, org_id, ctx.user().user_id);
  if (!connections) return internal(connections.error());
  Json out = Json::array();
  for (const auto& c : *connections)
    out.push_back(connection_json(c, may_remove(c, ctx, *manager)));
  return ok(std::move(out));
}

// The lookup, the permission checks and the delete run in one write. org_id is copied out so the
// announcement can be made after the write finishes.
Reply remove_connection(Ctx& ctx) {
  std::string org_id;
  auto reply = settle(ctx.svc.db.write([&](db::Connection& c) -> Reply {
    auto found = find_connection(c, ctx.param("id"));
    if (!found) return internal(found.error());
    if (!*found) return connection_not_found();
    const auto& connection = **found;
    // Membership is checked against the connection's own workspace; a caller who is not a member
    // gets the same 404.
    if (auto refused = workspaces::refuse_unless_member(
            c, ctx.svc.payment, ctx.user().user_id, connection.org_id, connection_not_found())) {
      return std::move(*refused);
    }
    // Someone else's own account reads as missing, so its existence is never revealed.
    if (connection.owner_type == "USER" && connection.user_id != ctx.user().user_id) {
      return connection_not_found();
    }
    auto manager = is_manager(c, ctx, connection.org_id);
    if (!manager) return internal(manager.error());
    if (!may_remove(connection, ctx, *manager)) {
      return fail(403, "FORBIDDEN",
                  "Only owners and admins can disconnect the workspace's account.");
    }
    if (auto gone = delete_connection(c, connection); !gone) return internal(gone.error());
    org_id = connection.org_id;
    return ok({{"id", connection.id}, {"removed", true}});
  }));
  // The change is announced only when the write succeeded.
  if (reply.ok()) announce(ctx.svc, org_id, "");
  return reply;
}

// Each app's tools come from AppServers, which may start a server and wait for it to list its
// tools.
Json servers_json(AppServers& servers, const std::vector<BotApp>& entries,
                  const std::string& org_id) {
  Json out = Json::array();
  for (const auto& entry : entries) {
    // An app whose server cannot start still shows, with no tools to pick from.
    auto tools = servers.tools(*entry.app, org_id);
    out.push_back(bot_app_json(entry, tools ? *tools : std::vector<McpTool>{}));
  }
  return Json{{"servers", std::move(out)}};
}

// Reads with a plain connection; load_bot refuses callers who may not see the bot.
Reply get_bot_apps(Ctx& ctx, AppServers& servers) {
  auto conn = ctx.svc.db.connection();
  if (!conn) return internal(conn.error());
  crew::BotAccess access;
  if (auto refused = crew::load_bot(ctx, **conn, access)) return std::move(*refused);
  auto entries = bot_apps(**conn, access.bot.id);
  if (!entries) return internal(entries.error());
  return ok(servers_json(servers, *entries, access.bot.org_id));
}

// Reads one setting of a write; the problem goes to `in`'s first-problem record.
std::optional<AppSetting> read_setting(const Json& item, std::optional<std::string>& connection,
                                       std::string& problem) {
  // Stops at the first bad field and returns nullopt with `problem` set. connection_id goes into
  // the separate `connection` output: it stays nullopt when the field is absent or null, which
  // means "keep the stored one".
  if (!item.is_object()) {
    problem = "servers must be a list of objects";
    return std::nullopt;
  }
  const auto id = item.find("server_id");
  const auto enabled = item.find("enabled");
  if (id == item.end() || !id->is_string()) {
    problem = "server_id must be text";
    return std::nullopt;
  }
  if (enabled == item.end() || !enabled->is_boolean()) {
    problem = "enabled must be true or false";
    return std::nullopt;
  }
  // connection_id starts empty here; set_bot_apps fills it inside the write from the separate
  // `connection` value.
  AppSetting setting{id->get<std::string>(), enabled->get<bool>(), std::nullopt, ""};
  // An absent or null allowed_tools leaves the field unset. An empty array is accepted and stored
  // as a list with no names.
  if (const auto tools = item.find("allowed_tools"); tools != item.end() && !tools->is_null()) {
    if (!tools->is_array() || tools->size() > kMostTools) {
      problem = "allowed_tools must be a list of tool names or null";
      return std::nullopt;
    }
    std::vector<std::string> names;
    for (const auto& t : *tools) {
      // Every name must be a non-empty string of at most 200 bytes; one bad name rejects the whole
      // setting.
      if (!t.is_string() || t.get<std::string>().empty() ||
          t.get<std::string>().size() > kLongestToolName) {
        problem = "allowed_tools must be a list of tool names or null";
        return std::nullopt;
      }
      names.push_back(t.get<std::string>());
    }
    setting.allowed_tools = std::move(names);
  }
  if (const auto c = item.find("connection_id"); c != item.end() && !c->is_null()) {
    if (!c->is_string()) {
      problem = "connection_id must be text";
      return std::nullopt;
    }
    connection = c->get<std::string>();
  }
  return setting;
}

// Checks the connection a setting names: one of this app in the bot's workspace, shared by the
// workspace or the caller's own, or the one the bot already uses.
std::optional<Reply> check_connection(db::Connection& c, const Ctx& ctx, const std::string& org_id,
                                      const AppSetting& setting, const std::string& stored) {
  // An empty id or the connection already stored for this app passes without a lookup.
  if (setting.connection_id.empty() || setting.connection_id == stored) return std::nullopt;
  auto found = find_connection(c, setting.connection_id);
  if (!found) return internal(found.error());
  // The connection must belong to the bot's workspace and to the same app. For example, a
  // connection made for app A and named on app B gets a 404.
  if (!*found || (*found)->org_id != org_id || (*found)->server_id != setting.server_id) {
    return connection_not_found();
  }
  if ((*found)->owner_type == "USER" && (*found)->user_id != ctx.user().user_id) {
    return connection_not_found();
  }
  return std::nullopt;
}

// Checks the body's shape and the catalog first, outside the write. Inside one write it then loads
// the bot, resolves and checks each connection, saves the settings and reads the result back.
Reply set_bot_apps(Ctx& ctx, AppServers& servers) {
  BodyReader in(ctx.req);
  const auto& list = in.raw("servers");
  if (in.failed()) return in.problem();
  if (!list.is_array()) return bad_body("servers must be a list");
  // The cap is checked before any item is read.
  if (list.size() > kMostSettings) return bad_body("servers lists too many apps");
  std::vector<AppSetting> settings;
  std::vector<std::optional<std::string>> connections;
  std::set<std::string> seen;
  for (const auto& item : list) {
    std::optional<std::string> connection;
    std::string problem;
    auto setting = read_setting(item, connection, problem);
    if (!setting) return bad_body(problem);
    const auto* app = find_app(setting->server_id);
    if (app == nullptr) return fail(404, "APP_NOT_FOUND", "This app isn't in the catalog.");
    // The setting takes the id of the catalog entry that find_app returned, and duplicates are
    // checked on that id after the replacement.
    setting->server_id = std::string(app->id);
    if (!seen.insert(setting->server_id).second) return bad_body("servers names an app twice");
    settings.push_back(std::move(*setting));
    connections.push_back(std::move(connection));
  }
  std::string org_id;
  std::string agent_id;
  std::vector<BotApp> entries;
  auto reply = settle(ctx.svc.db.write([&](db::Connection& c) -> Reply {
    crew::BotAccess access;
    if (auto refused = crew::load_bot(ctx, c, access)) return std::move(*refused);
    auto stored = settings_of(c, access.bot.id);
    if (!stored) return internal(stored.error());
    // `before` is the connection the bot has stored for the same app, or empty if it had none.
    for (std::size_t i = 0; i < settings.size(); ++i) {
      auto& setting = settings[i];
      std::string before;
      for (const auto& s : *stored) {
        if (s.server_id == setting.server_id) before = s.connection_id;
      }
      // A setting that names no connection keeps the one the bot had.
      setting.connection_id = connections[i].value_or(before);
      if (auto refused = check_connection(c, ctx, access.bot.org_id, setting, before)) {
        return std::move(*refused);
      }
    }
    // Settings are saved only after every connection passed its check, so one refused connection
    // saves nothing.
    if (auto saved = replace_settings(c, access.bot.id, settings); !saved) {
      return internal(saved.error());
    }
    // Reading back inside the same write returns the settings as they were just saved.
    auto now = bot_apps(c, access.bot.id);
    if (!now) return internal(now.error());
    entries = std::move(*now);
    org_id = access.bot.org_id;
    agent_id = access.bot.id;
    return ok(Json::object());
  }));
  if (!reply.ok()) return reply;
  // The bot's id is included, so listeners can tell which bot's apps changed.
  announce(ctx.svc, org_id, agent_id);
  // The tools are listed after the write, so no app server is waited for while it holds the lock.
  return ok(servers_json(servers, entries, org_id));
}

}  // namespace

// The handlers capture `servers` by reference, so it must outlive the routes.
std::vector<Route> routes(AppServers& servers) {
  return {
      {Method::kGet, "/api/v1/mcp/servers", Access::kUser, list_apps},
      {Method::kGet, "/api/v1/mcp/connections", Access::kUser, list_connections},
      {Method::kDelete, "/api/v1/mcp/connections/{id}", Access::kUser, remove_connection},
      {Method::kGet, "/api/v1/agents/{agent}/mcp", Access::kUser,
       [&servers](Ctx& ctx) { return get_bot_apps(ctx, servers); }},
      {Method::kPut, "/api/v1/agents/{agent}/mcp", Access::kUser,
       [&servers](Ctx& ctx) { return set_bot_apps(ctx, servers); }},
  };
}

}  // namespace korvi::service::apps
