/*
 * Stores group chats in SQL tables: one row per group, two membership tables for bots and people
 * that are read back ordered by `seq`, and a message table. Reads fetch the group row or rows with
 * `read_group`, then `load_members` fills `bot_ids` and `user_ids` with two more queries for each
 * group. Writes insert or update the group row first and then let `write_members` replace every
 * membership row of that group. Each function returns at its first failing statement, so
 * statements that ran before the failure are not undone here.
 */
#include "groups/store.hpp"

#include <algorithm>

#include "conversations/store.hpp"
#include "core/time.hpp"
#include "db/query.hpp"

namespace korvi::service::groups {
namespace {

// Shared column list; `read_group` reads these columns by position, so reordering them here means
// reordering the reads as well.
constexpr std::string_view kSelect =
    "SELECT id, org_id, name, reply_mode, lead_bot_id, owner_id, created_at, updated_at "
    "FROM group_chats ";

// Column indexes 0 to 7 follow the order of `kSelect`.
Group read_group(const db::Statement& s) {
  Group g;
  g.id = s.text(0);
  g.org_id = s.text(1);
  g.name = s.text(2);
  g.reply_mode = s.text(3);
  g.lead_bot_id = s.text(4);
  g.owner_id = s.text(5);
  g.created_at = s.integer(6);
  g.updated_at = s.integer(7);
  return g;
}

std::string first_text(const db::Statement& s) {
  return s.text(0);
}

// Both lists are fetched before either is assigned, so a failed second query leaves `g`'s member
// lists untouched.
Result<void> load_members(db::Connection& c, Group& g) {
  auto bots = db::all(c, "SELECT agent_id FROM group_chat_bots WHERE group_id = ?1 ORDER BY seq",
                      first_text, g.id);
  if (!bots) return bots.error();
  auto people = db::all(c, "SELECT user_id FROM group_chat_people WHERE group_id = ?1 ORDER BY seq",
                        first_text, g.id);
  if (!people) return people.error();
  g.bot_ids = std::move(*bots);
  g.user_ids = std::move(*people);
  return {};
}

// Replaces the membership wholesale: all rows of the group are deleted, then one row is inserted
// per id. Empty vectors leave the group with no bots or no people. A failure midway leaves the
// deletes and any earlier inserts already run.
Result<void> write_members(db::Connection& c, const Group& g) {
  for (const char* sql : {"DELETE FROM group_chat_bots WHERE group_id = ?1",
                          "DELETE FROM group_chat_people WHERE group_id = ?1"}) {
    if (auto gone = db::run(c, sql, g.id); !gone) return gone.error();
  }
  for (const auto& id : g.bot_ids) {
    auto added =
        db::run(c, "INSERT INTO group_chat_bots (group_id, agent_id) VALUES (?1, ?2)", g.id, id);
    if (!added) return added.error();
  }
  for (const auto& id : g.user_ids) {
    auto added =
        db::run(c, "INSERT INTO group_chat_people (group_id, user_id) VALUES (?1, ?2)", g.id, id);
    if (!added) return added.error();
  }
  return {};
}

}  // namespace

// Linear scan of the list, with exact string comparison.
bool Group::has_bot(std::string_view bot_id) const {
  return std::find(bot_ids.begin(), bot_ids.end(), bot_id) != bot_ids.end();
}

bool Group::has_person(std::string_view user_id) const {
  return std::find(user_ids.begin(), user_ids.end(), user_id) != user_ids.end();
}

Result<std::optional<Group>> find_group(db::Connection& c, std::string_view id) {
  // Built once, on the first call, from the shared column list.
  static const std::string sql = std::string(kSelect) + "WHERE id = ?1";
  auto found = db::one(c, sql, read_group, id);
  // A database error or a missing group is passed back unchanged; only a found group has its
  // members loaded.
  if (!found || !*found) return found;
  if (auto loaded = load_members(c, **found); !loaded) return loaded.error();
  return found;
}

Result<std::vector<Group>> groups_of(db::Connection& c, std::string_view org_id,
                                     std::string_view user_id) {
  // The subquery keeps only groups that list `user_id` among their people. Rows with equal
  // `updated_at` fall back to the newest `rowid` first.
  static const std::string sql =
      std::string(kSelect) +
      "WHERE org_id = ?1 AND id IN (SELECT group_id FROM group_chat_people WHERE user_id = ?2) "
      "ORDER BY updated_at DESC, rowid DESC";
  auto rows = db::all(c, sql, read_group, org_id, user_id);
  if (!rows) return rows.error();
  // Two member queries per group, so N groups cost 2N+1 queries. Any failure discards the whole
  // list.
  for (auto& g : *rows) {
    if (auto loaded = load_members(c, g); !loaded) return loaded.error();
  }
  return rows;
}

// The group row goes in before its members.
Result<void> insert_group(db::Connection& c, const Group& g) {
  auto added = db::run(c,
                       "INSERT INTO group_chats (id, org_id, name, reply_mode, lead_bot_id, "
                       "owner_id, created_at, updated_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)",
                       g.id, g.org_id, g.name, g.reply_mode, g.lead_bot_id, g.owner_id,
                       g.created_at, g.updated_at);
  if (!added) return added.error();
  return write_members(c, g);
}

// Only the name, reply mode, lead and `updated_at` change; `org_id`, `owner_id` and `created_at`
// keep their stored values.
Result<void> save_group(db::Connection& c, const Group& g) {
  auto saved = db::run(c,
                       "UPDATE group_chats SET name = ?2, reply_mode = ?3, lead_bot_id = ?4, "
                       "updated_at = ?5 WHERE id = ?1",
                       g.id, g.name, g.reply_mode, g.lead_bot_id, g.updated_at);
  if (!saved) return saved.error();
  return write_members(c, g);
}

// This statement deletes only the `group_chats` row.
Result<void> delete_group(db::Connection& c, std::string_view id) {
  auto gone = db::run(c, "DELETE FROM group_chats WHERE id = ?1", id);
  if (!gone) return gone.error();
  return {};
}

// `extra` is stored as its JSON text through `dump()`.
Result<void> add_message(db::Connection& c, const GroupMessage& m) {
  auto added =
      db::run(c,
              "INSERT INTO group_chat_messages (id, group_id, turn_id, sender_type, "
              "content, extra, created_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)",
              m.id, m.group_id, m.turn_id, m.sender_type, m.content, m.extra.dump(), m.created_at);
  if (!added) return added.error();
  return {};
}

// The inner query takes the `limit` rows with the highest `seq`, and the outer query puts them
// back in ascending order. With 250 messages and a limit of 200, the 50 lowest-`seq` messages are
// left out and the rest come back lowest `seq` first.
Result<Json> history(db::Connection& c, std::string_view group_id, std::int64_t limit) {
  auto rows =
      db::all(c,
              "SELECT id, sender_type, content, extra, created_at FROM (SELECT * FROM "
              "group_chat_messages WHERE group_id = ?1 ORDER BY seq DESC LIMIT ?2) ORDER BY seq",
              conversations::message_row, group_id, limit);
  if (!rows) return rows.error();
  return Json(std::move(*rows));
}

// Any one message of the turn is enough. The result is an empty optional when no message carries
// that turn.
Result<std::optional<std::string>> group_of_turn(db::Connection& c, std::string_view turn_id) {
  return db::one(c, "SELECT group_id FROM group_chat_messages WHERE turn_id = ?1 LIMIT 1",
                 first_text, turn_id);
}

}  // namespace korvi::service::groups
