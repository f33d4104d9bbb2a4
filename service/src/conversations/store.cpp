/*
 * Reads and writes a person's conversations with a bot, and the messages stored in them, through
 * the db helpers. ensure_conversation builds on find_conversation, and history shapes each row
 * with message_row, so a message's wire form is made in one place. When a query fails, each
 * function returns its database error as it came.
 */
#include "conversations/store.hpp"

#include "core/crypto.hpp"
#include "core/time.hpp"
#include "db/query.hpp"

namespace korvi::service::conversations {

Result<std::optional<std::string>> find_conversation(db::Connection& c, std::string_view user_id,
                                                     std::string_view agent_id) {
  return db::one(
      c, "SELECT id FROM conversations WHERE user_id = ?1 AND agent_id = ?2",
      [](const db::Statement& s) { return s.text(0); }, user_id, agent_id);
}

Result<std::string> ensure_conversation(db::Connection& c, std::string_view user_id,
                                        std::string_view agent_id) {
  auto found = find_conversation(c, user_id, agent_id);
  // A failed lookup stops here; only a clean miss goes on to insert a conversation with a fresh
  // random id.
  if (!found) return found.error();
  if (*found) return **found;
  const auto id = new_id();
  auto made = db::run(c,
                      "INSERT INTO conversations (id, user_id, agent_id, created_at) "
                      "VALUES (?1, ?2, ?3, ?4)",
                      id, user_id, agent_id, now_ms());
  if (!made) return made.error();
  return id;
}

Json message_row(const db::Statement& s) {
  Json m = {{"id", s.text(0)},
            {"sender_type", s.text(1)},
            {"content", s.text(2)},
            {"created_at", iso_time(s.integer(4))}};
  // extra is parsed without exceptions, so unparsable text or a non-object such as an array adds
  // nothing. Its keys are copied last, so a key like content in extra replaces the column's value.
  auto extra = Json::parse(s.text(3), nullptr, false);
  if (extra.is_object()) {
    for (auto& [key, value] : extra.items()) m[key] = value;
  }
  return m;
}

Result<Json> history(db::Connection& c, std::string_view conversation_id) {
  // The inner query takes the kHistoryLimit rows with the highest seq, and the outer one puts them
  // back in ascending order: with 250 messages, the newest 200 come back oldest first.
  auto rows =
      db::all(c,
              "SELECT id, sender_type, content, extra, created_at FROM (SELECT * FROM messages "
              "WHERE conversation_id = ?1 ORDER BY seq DESC LIMIT ?2) ORDER BY seq",
              message_row, conversation_id, kHistoryLimit);
  if (!rows) return rows.error();
  return Json(std::move(*rows));
}

Result<void> add_message(db::Connection& c, const NewMessage& m) {
  auto added = db::run(c,
                       "INSERT INTO messages (id, conversation_id, turn_id, sender_type, content, "
                       "extra, created_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)",
                       m.id, m.conversation_id, m.turn_id, m.sender_type, m.content, m.extra.dump(),
                       m.created_at);
  if (!added) return added.error();
  return {};
}

Result<std::int64_t> last_message_at(db::Connection& c, std::string_view agent_id) {
  // COALESCE turns the NULL that MAX gives when no rows join into 0.
  return db::scalar(c,
                    "SELECT COALESCE(MAX(m.created_at), 0) FROM conversations c JOIN messages m ON "
                    "m.conversation_id = c.id WHERE c.agent_id = ?1",
                    agent_id);
}

Result<std::optional<TurnOwner>> owner_of_turn(db::Connection& c, std::string_view turn_id) {
  // Many messages may carry one turn id; LIMIT 1 takes the owner from whichever matching row comes
  // first.
  return db::one(
      c,
      "SELECT c.user_id, c.agent_id FROM messages m JOIN conversations c "
      "ON c.id = m.conversation_id WHERE m.turn_id = ?1 LIMIT 1",
      [](const db::Statement& s) {
        return TurnOwner{s.text(0), s.text(1)};
      },
      turn_id);
}

}  // namespace korvi::service::conversations
