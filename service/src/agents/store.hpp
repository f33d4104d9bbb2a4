#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/sqlite.hpp"
#include "http/reply.hpp"

namespace korvi::service::agents {

/// A row of the agents table: one bot of a workspace's crew.
struct Agent {
  std::string id;
  std::string org_id;
  std::string name;
  std::string title;
  std::string instruction;
  std::int64_t created_at = 0;
  std::int64_t updated_at = 0;
  std::string icon;
  std::string model = "auto";
  /// The newest message of any chat with this bot; 0 when nobody has chatted with it.
  std::int64_t last_chat_at = 0;
};

/// The bot with this id, whatever its workspace.
Result<std::optional<Agent>> find_agent(db::Connection& c, std::string_view id);

/// A workspace's bots, oldest first.
Result<std::vector<Agent>> agents_of(db::Connection& c, std::string_view org_id);

/// Stores a new bot. Runs inside a write.
Result<void> insert_agent(db::Connection& c, const Agent& a);
/// Saves a bot's names, instructions, model, look and change time. Runs inside a write.
Result<void> save_agent(db::Connection& c, const Agent& a);

/// Removes a bot's row; the areas that name it elsewhere clear their own rows first.
Result<void> delete_agent(db::Connection& c, const Agent& a);

/// The bot record on the wire; `role` is the caller's role in the bot's workspace.
Json agent_json(const Agent& a, std::string_view role);

}  // namespace korvi::service::agents
