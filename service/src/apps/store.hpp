#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/sqlite.hpp"
#include "http/reply.hpp"

namespace korvi::service::apps {

/// One app's setting for one bot. A bot with no row for an app has it off.
struct AppSetting {
  std::string server_id;
  bool enabled = false;
  /// The tools it may call; nothing means every tool.
  std::optional<std::vector<std::string>> allowed_tools;
  std::string connection_id;  ///< The connection it uses, or empty.
};

/// An account someone connected to an app, for themselves or for the workspace.
struct Connection {
  std::string id;
  std::string org_id;
  std::string server_id;
  std::string owner_type;  ///< USER or WORKSPACE.
  std::string user_id;     ///< Who connected it; the owner of a USER connection.
  std::string status;      ///< ACTIVE or EXPIRED.
  std::string account_label;
  std::int64_t created_at = 0;
};

/// The stored settings of a bot's apps.
Result<std::vector<AppSetting>> settings_of(db::Connection& c, std::string_view agent_id);

/// Replaces a bot's settings: the listed apps as given and every other stored app off (keeping
/// its tools and connection). Runs inside a write.
Result<void> replace_settings(db::Connection& c, std::string_view agent_id,
                              const std::vector<AppSetting>& listed);

/// The connections of a workspace that `user_id` may see: the workspace's and their own,
/// newest first.
Result<std::vector<Connection>> connections_for(db::Connection& c, std::string_view org_id,
                                                std::string_view user_id);

/// The connection with this id, whatever its workspace.
Result<std::optional<Connection>> find_connection(db::Connection& c, std::string_view id);

/// Removes a connection, and takes it away from every bot that used it. Runs inside a write.
Result<void> delete_connection(db::Connection& c, const Connection& connection);

/// The connection on the wire.
Json connection_json(const Connection& connection, bool can_remove);

}  // namespace korvi::service::apps
