/*
 * Reads and writes the agents table on a given connection and turns a bot into its wire record.
 * Every read uses one shared column list and read_agent, which maps columns by position. Each bot
 * found then gets its last chat time from the conversations area, so listing n bots costs one
 * query plus n lookups. Writes bind the Agent's fields to numbered placeholders, and the struct's
 * title is stored in the table's role column. agent_json maps the caller's workspace role to an
 * access level and fills in a missing change time.
 */
#include "agents/store.hpp"

#include "conversations/store.hpp"
#include "core/time.hpp"
#include "db/query.hpp"

namespace korvi::service::agents {
namespace {

// Ends with a space so a WHERE clause can be appended directly; the column order must match the
// indexes read_agent uses.
constexpr std::string_view kColumns =
    "SELECT a.id, a.org_id, a.name, a.role, a.instruction, a.created_at, a.updated_at, a.icon, "
    "a.model FROM agents a ";

Agent read_agent(const db::Statement& s) {
  // Positions 0 to 8 follow kColumns, so column 3 (role) fills title; last_chat_at starts at 0
  // until add_last_chat sets it.
  return Agent{s.text(0),    s.text(1),    s.text(2), s.text(3), s.text(4),
               s.integer(5), s.integer(6), s.text(7), s.text(8), 0};
}

// The last chat time belongs to the conversations; it is asked of them bot by bot.
Result<void> add_last_chat(db::Connection& c, Agent& a) {
  auto last = conversations::last_message_at(c, a.id);
  // A failed lookup fails the whole read rather than leaving the time at 0.
  if (!last) return last.error();
  a.last_chat_at = *last;
  return {};
}

}  // namespace

Result<std::optional<Agent>> find_agent(db::Connection& c, std::string_view id) {
  static const std::string sql = std::string(kColumns) + "WHERE a.id = ?1";
  auto found = db::one(c, sql, read_agent, id);
  // A failed query and a miss (an empty optional) both pass through unchanged; only a found bot
  // gets the extra lookup.
  if (!found || !*found) return found;
  if (auto added = add_last_chat(c, **found); !added) return added.error();
  return found;
}

Result<std::vector<Agent>> agents_of(db::Connection& c, std::string_view org_id) {
  static const std::string sql =
      std::string(kColumns) + "WHERE a.org_id = ?1 ORDER BY a.created_at, a.id";
  auto bots = db::all(c, sql, read_agent, org_id);
  if (!bots) return bots;
  for (auto& a : *bots) {
    // One failing lookup discards the whole list.
    if (auto added = add_last_chat(c, a); !added) return added.error();
  }
  return bots;
}

Result<void> insert_agent(db::Connection& c, const Agent& a) {
  auto added = db::run(c,
                       "INSERT INTO agents (id, org_id, name, role, instruction, created_at, "
                       "updated_at, icon, model) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)",
                       a.id, a.org_id, a.name, a.title, a.instruction, a.created_at, a.updated_at,
                       a.icon, a.model);
  if (!added) return added.error();
  return {};
}

Result<void> save_agent(db::Connection& c, const Agent& a) {
  auto saved = db::run(c,
                       "UPDATE agents SET name = ?2, role = ?3, instruction = ?4, model = ?5, "
                       "icon = ?6, updated_at = ?7 WHERE id = ?1",
                       a.id, a.name, a.title, a.instruction, a.model, a.icon, a.updated_at);
  if (!saved) return saved.error();
  return {};
}

Result<void> delete_agent(db::Connection& c, const Agent& a) {
  auto gone = db::run(c, "DELETE FROM agents WHERE id = ?1", a.id);
  if (!gone) return gone.error();
  return {};
}

Json agent_json(const Agent& a, std::string_view role) {
  // Owners and admins run the crew; members may change bots but not remove them.
  const std::string access = role == "MEMBER" ? "EDITOR" : "OWNER";
  Json out = {{"id", a.id},
              {"org_id", a.org_id},
              {"name", a.name},
              {"title", a.title},
              {"instruction", a.instruction},
              {"icon", a.icon},
              {"model", a.model},
              {"access_type", access},
              {"created_at", iso_time(a.created_at)},
              {"updated_at", iso_time(a.updated_at != 0 ? a.updated_at : a.created_at)},
              {"upgrade_available", false},
              {"source_version", 0}};
  // When nobody has chatted, the key is left out rather than sent as null.
  if (a.last_chat_at != 0) out["last_chat_at"] = iso_time(a.last_chat_at);
  return out;
}

}  // namespace korvi::service::agents
