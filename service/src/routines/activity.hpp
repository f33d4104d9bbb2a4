#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "db/sqlite.hpp"
#include "http/reply.hpp"

namespace korvi::service::routines {

/// How many of a routine conversation's newest messages a `session` frame carries.
inline constexpr std::int64_t kActivityLimit = 200;

/// A message of a routine's conversation: a run's reply, or what a person wrote to the bot.
struct ActivityMessage {
  std::string id;
  std::string routine_id;
  std::string turn_id;
  std::string sender_type;  ///< USER, AGENT or SYSTEM.
  std::string content;
  Json extra = Json::object();  ///< Steps, cards, attachments and who wrote it.
  std::int64_t created_at = 0;
};

/// Stores one message of a routine's conversation. Runs inside a write.
Result<void> add_activity(db::Connection& c, const ActivityMessage& m);

/// The newest messages of a routine's conversation, oldest first, as stored messages on the wire.
Result<Json> activity_of(db::Connection& c, std::string_view routine_id);

}  // namespace korvi::service::routines
