#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "apps/catalog.hpp"
#include "apps/mcp_client.hpp"
#include "apps/store.hpp"

namespace korvi::service::apps {

/// One catalog app as a bot has it: its setting and whether the bot can use it now.
struct BotApp {
  const CatalogApp* app = nullptr;
  AppSetting setting;
  /// The connection the setting names, while it exists.
  std::optional<Connection> connection;
  bool usable = false;
  /// Empty when usable; "reconnect" when the account expired; "connect" when there is none.
  std::string needs_connection;
};

/// Every catalog app with the bot's setting for it, in catalog order.
Result<std::vector<BotApp>> bot_apps(db::Connection& c, std::string_view agent_id);

/// The bot's app with this id or key, or nothing when the catalog has no such app.
Result<std::optional<BotApp>> bot_app(db::Connection& c, std::string_view agent_id,
                                      std::string_view id_or_key);

/// Whether the bot may call `tool` of the app: every tool, or one of those it was given.
bool tool_allowed(const BotApp& entry, std::string_view tool);

/// The bot app entry on the wire, with the app's tools.
Json bot_app_json(const BotApp& entry, const std::vector<McpTool>& tools);

}  // namespace korvi::service::apps
