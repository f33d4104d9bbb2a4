#include "agents/store.hpp"

#include "core/time.hpp"
#include "db/query.hpp"

namespace korvi::service::agents {
namespace {

constexpr std::string_view kColumns =
    "SELECT a.id, a.org_id, a.name, a.role, a.instruction, a.created_at, a.updated_at, a.icon, "
    "a.model, (SELECT COALESCE(MAX(m.created_at), 0) FROM conversations c JOIN messages m ON "
    "m.conversation_id = c.id WHERE c.agent_id = a.id) FROM agents a ";

Agent read_agent(const db::Statement& s) {
  return Agent{s.text(0),    s.text(1),    s.text(2), s.text(3), s.text(4),
               s.integer(5), s.integer(6), s.text(7), s.text(8), s.integer(9)};
}

}  // namespace

Result<std::optional<Agent>> find_agent(db::Connection& c, std::string_view id) {
  static const std::string sql = std::string(kColumns) + "WHERE a.id = ?1";
  return db::one(c, sql, read_agent, id);
}

Result<std::vector<Agent>> agents_of(db::Connection& c, std::string_view org_id) {
  static const std::string sql =
      std::string(kColumns) + "WHERE a.org_id = ?1 ORDER BY a.created_at, a.id";
  return db::all(c, sql, read_agent, org_id);
}

Result<void> delete_agent(db::Connection& c, const Agent& a) {
  // Departments and pins also hold groups, so they name items without a foreign key.
  auto placed =
      db::run(c, "DELETE FROM department_items WHERE kind = 'bot' AND item_id = ?1", a.id);
  if (!placed) return placed.error();
  auto pinned = db::run(c, "DELETE FROM pins WHERE kind = 'bot' AND item_id = ?1", a.id);
  if (!pinned) return pinned.error();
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
  if (a.last_chat_at != 0) out["last_chat_at"] = iso_time(a.last_chat_at);
  return out;
}

}  // namespace korvi::service::agents
