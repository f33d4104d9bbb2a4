// Standing permissions as other areas check and grant them during a bot's turn.
#include "crew/permissions.hpp"

#include "core/crypto.hpp"
#include "core/time.hpp"
#include "db/query.hpp"

namespace korvi::service::crew {

// True when a matching permission row exists. The row mapper ignores the columns, so the answer is
// simply whether db::one's optional is filled.
Result<bool> allowed_without_asking(db::Connection& c, std::string_view agent_id,
                                    std::string_view scope_type, std::string_view scope_key) {
  auto found = db::one(
      c,
      "SELECT 1 FROM agent_permissions WHERE agent_id = ?1 AND scope_type = ?2 AND scope_key = ?3",
      [](const db::Statement&) { return true; }, agent_id, scope_type, scope_key);
  if (!found) return found.error();
  return found->has_value();
}

// Grants with a fresh id and the current time. ON CONFLICT DO NOTHING turns an insert that breaks
// a uniqueness constraint into a silent no-op, so granting twice still succeeds.
Result<void> allow_without_asking(db::Connection& c, std::string_view agent_id,
                                  std::string_view scope_type, std::string_view scope_key) {
  auto added = db::run(c,
                       "INSERT INTO agent_permissions (id, agent_id, scope_type, scope_key, "
                       "created_at) VALUES (?1, ?2, ?3, ?4, ?5) ON CONFLICT DO NOTHING",
                       new_id(), agent_id, scope_type, scope_key, now_ms());
  if (!added) return added.error();
  return {};
}

}  // namespace korvi::service::crew
