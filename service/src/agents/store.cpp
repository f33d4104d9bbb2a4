#include "agents/store.hpp"

#include "db/query.hpp"
#include "util/time.hpp"

namespace korvi::service::agents {
namespace {

constexpr std::string_view kColumns =
    "SELECT id, org_id, name, role, instruction, created_at, updated_at FROM agents ";

Agent read_agent(const db::Statement& s) {
  return Agent{s.text(0), s.text(1), s.text(2), s.text(3), s.text(4), s.integer(5), s.integer(6)};
}

}  // namespace

Result<std::optional<Agent>> find_agent(db::Connection& c, std::string_view id) {
  static const std::string sql = std::string(kColumns) + "WHERE id = ?1";
  return db::one(c, sql, read_agent, id);
}

Result<std::vector<Agent>> agents_of(db::Connection& c, std::string_view org_id) {
  static const std::string sql =
      std::string(kColumns) + "WHERE org_id = ?1 ORDER BY created_at, id";
  return db::all(c, sql, read_agent, org_id);
}

Json agent_json(const Agent& a, std::string_view role) {
  // Owners and admins run the crew; members may change bots but not remove them.
  const std::string access = role == "MEMBER" ? "EDITOR" : "OWNER";
  return {{"id", a.id},
          {"org_id", a.org_id},
          {"name", a.name},
          {"title", a.title},
          {"instruction", a.instruction},
          {"icon", ""},
          {"model", "auto"},
          {"access_type", access},
          {"created_at", iso_time(a.created_at)},
          {"updated_at", iso_time(a.updated_at != 0 ? a.updated_at : a.created_at)},
          {"upgrade_available", false},
          {"source_version", 0}};
}

}  // namespace korvi::service::agents
