#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "db/sqlite.hpp"
#include "http/reply.hpp"

namespace korvi::service::conversations {

/// How many of a conversation's newest messages a `session` frame carries.
inline constexpr std::int64_t kHistoryLimit = 200;

/// The id of a person's conversation with a bot, when it has begun.
Result<std::optional<std::string>> find_conversation(db::Connection& c, std::string_view user_id,
                                                     std::string_view agent_id);

/// The id of a person's conversation with a bot, created when missing. Runs inside a write.
Result<std::string> ensure_conversation(db::Connection& c, std::string_view user_id,
                                        std::string_view agent_id);

/// A stored message on the wire, from a row of the columns id, sender_type, content, extra and
/// created_at: the fields kept in `extra` (steps, cards, attachments) sit beside the others.
Json message_row(const db::Statement& s);

/// The newest messages of a conversation, oldest first, as stored messages on the wire.
Result<Json> history(db::Connection& c, std::string_view conversation_id);

/// A message to store: who wrote it, its text and the JSON of its steps, cards and attachments.
struct NewMessage {
  std::string id;
  std::string conversation_id;
  std::string turn_id;
  std::string sender_type;  ///< USER, AGENT or SYSTEM.
  std::string content;
  Json extra = Json::object();
  std::int64_t created_at = 0;
};

/// Stores one message. Runs inside a write.
Result<void> add_message(db::Connection& c, const NewMessage& m);

/// When the newest message of any conversation with the bot `agent_id` was written; 0 when
/// nobody has chatted with it.
Result<std::int64_t> last_message_at(db::Connection& c, std::string_view agent_id);

/// Whose conversation, with which bot, a finished turn belongs to.
struct TurnOwner {
  std::string user_id;
  std::string agent_id;
};

/// The owner of the turn `turn_id`, when any stored message names it.
Result<std::optional<TurnOwner>> owner_of_turn(db::Connection& c, std::string_view turn_id);

}  // namespace korvi::service::conversations
