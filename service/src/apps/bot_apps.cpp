/*
 * Joins the fixed app catalog with one bot's stored settings and connections to say, for each app,
 * whether the bot can use it now. bot_apps walks the catalog, takes the bot's setting for each app
 * or a disabled default, loads the connection the setting names, and derives usable and
 * needs_connection. bot_app and bot_app_json work on those entries, and tool_allowed reads only
 * the setting's tool list.
 */
#include "apps/bot_apps.hpp"

#include <algorithm>

namespace korvi::service::apps {

Result<std::vector<BotApp>> bot_apps(db::Connection& c, std::string_view agent_id) {
  auto settings = settings_of(c, agent_id);
  if (!settings) return settings.error();
  std::vector<BotApp> out;
  for (const auto& app : catalog()) {
    // The default setting is disabled, has no tool list, which allows every tool, and names no
    // connection.
    BotApp entry{&app, AppSetting{std::string(app.id), false, std::nullopt, ""}, std::nullopt,
                 false, ""};
    for (const auto& s : *settings) {
      // When several settings share a server_id, the last one wins.
      if (s.server_id == app.id) entry.setting = s;
    }
    if (!entry.setting.connection_id.empty()) {
      auto found = find_connection(c, entry.setting.connection_id);
      // A lookup error aborts the whole list; a missing connection just leaves connection empty.
      if (!found) return found.error();
      // A connection of another app cannot stand in for this one.
      if (*found && (*found)->server_id == app.id) entry.connection = std::move(**found);
    }
    // usable does not look at enabled. An app needing no account is always usable; an OAUTH app is
    // usable only when its connection is "ACTIVE". Any other status gives "reconnect", and no
    // connection gives "connect".
    entry.usable =
        !needs_account(app) || (entry.connection && entry.connection->status == "ACTIVE");
    if (!entry.usable) entry.needs_connection = entry.connection ? "reconnect" : "connect";
    out.push_back(std::move(entry));
  }
  return out;
}

Result<std::optional<BotApp>> bot_app(db::Connection& c, std::string_view agent_id,
                                      std::string_view id_or_key) {
  const auto* app = find_app(id_or_key);
  // An unknown id or key returns empty without touching the database.
  if (app == nullptr) return std::optional<BotApp>{};
  // Builds every entry and then picks one, so a single lookup costs as much as the full list.
  auto all = bot_apps(c, agent_id);
  if (!all) return all.error();
  for (auto& entry : *all) {
    if (entry.app == app) return std::optional<BotApp>{std::move(entry)};
  }
  return std::optional<BotApp>{};
}

bool tool_allowed(const BotApp& entry, std::string_view tool) {
  const auto& allowed = entry.setting.allowed_tools;
  // No list (nullopt) allows every tool, while an empty list allows none.
  return !allowed || std::ranges::find(*allowed, tool) != allowed->end();
}

Json bot_app_json(const BotApp& entry, const std::vector<McpTool>& tools) {
  const auto& app = *entry.app;
  Json listed = Json::array();
  for (const auto& t : tools) {
    listed.push_back({{"name", t.name},
                      {"title", t.title.empty() ? t.name : t.title},
                      {"description", t.description},
                      {"read_only", t.read_only}});
  }
  Json connection = nullptr;
  if (entry.connection) {
    connection = {{"account_label", entry.connection->account_label},
                  {"owner_type", entry.connection->owner_type}};
  }
  return {{"id", app.id},
          {"key", app.key},
          {"name", app.name},
          {"description", app.description},
          {"icon", app.icon},
          {"auth_type", app.auth_type},
          {"built_in", false},
          {"enabled", entry.setting.enabled},
          {"allowed_tools",
           entry.setting.allowed_tools ? Json(*entry.setting.allowed_tools) : Json(nullptr)},
          {"connection_id", entry.setting.connection_id},
          {"connection", std::move(connection)},
          {"usable", entry.usable},
          {"needs_connection",
           entry.needs_connection.empty() ? Json(nullptr) : Json(entry.needs_connection)},
          {"tools", std::move(listed)}};
}

}  // namespace korvi::service::apps
