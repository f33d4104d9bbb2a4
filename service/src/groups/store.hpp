#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/sqlite.hpp"
#include "http/reply.hpp"

namespace korvi::service::groups {

/// `reply_mode` values: who answers a message that mentions no bot.
inline constexpr std::string_view kAuto = "AUTO";
inline constexpr std::string_view kLead = "LEAD";

/// A group chat as stored: its bots and people by id, in the order they joined.
struct Group {
  std::string id;
  std::string org_id;
  std::string name;
  std::string reply_mode;
  std::string lead_bot_id;
  std::string owner_id;  ///< The person who made it; always one of its people.
  std::int64_t created_at = 0;
  std::int64_t updated_at = 0;
  std::vector<std::string> bot_ids;
  std::vector<std::string> user_ids;

  bool has_bot(std::string_view bot_id) const;
  bool has_person(std::string_view user_id) const;
};

/// The group with this id, whatever its workspace.
Result<std::optional<Group>> find_group(db::Connection& c, std::string_view id);
/// The groups of `org_id` that `user_id` belongs to, most recently changed first.
Result<std::vector<Group>> groups_of(db::Connection& c, std::string_view org_id,
                                     std::string_view user_id);

/// Stores a new group with its members. Runs inside a write.
Result<void> insert_group(db::Connection& c, const Group& g);
/// Saves the name, answer mode, lead, change time and members of a group. Runs inside a write.
Result<void> save_group(db::Connection& c, const Group& g);
/// Removes a group, its members and its messages. Runs inside a write.
Result<void> delete_group(db::Connection& c, std::string_view id);

/// A message of a group's conversation: who wrote it and the JSON of its extra fields
/// (`from_user`, `agent_id`, `asked_by`, steps and cards).
struct GroupMessage {
  std::string id;
  std::string group_id;
  std::string turn_id;
  std::string sender_type;  ///< USER, AGENT or SYSTEM.
  std::string content;
  Json extra = Json::object();
  std::int64_t created_at = 0;
};

/// How many of a group's newest messages a `session` frame carries.
inline constexpr std::int64_t kHistoryLimit = 200;

/// Stores one message of a group's conversation. Runs inside a write.
Result<void> add_message(db::Connection& c, const GroupMessage& m);
/// The newest `limit` messages of a group, oldest first, as stored messages on the wire.
Result<Json> history(db::Connection& c, std::string_view group_id,
                     std::int64_t limit = kHistoryLimit);
/// The group whose conversation holds a message of the turn `turn_id`.
Result<std::optional<std::string>> group_of_turn(db::Connection& c, std::string_view turn_id);

}  // namespace korvi::service::groups
