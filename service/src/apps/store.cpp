/*
 * Reads and writes the app tables: per-bot app settings in agent_apps and connected accounts in
 * app_connections, through the db::run, db::all and db::one helpers. A setting's tool list is
 * stored as JSON text, with NULL meaning every tool. tools_text and tools_from convert between
 * that column and the optional list, and they meet at the empty string, which the SQL turns into
 * NULL with NULLIF and back with COALESCE. replace_settings and delete_connection each run two or
 * more statements and are meant to run inside a write the caller holds.
 */
#include "apps/store.hpp"

#include "core/time.hpp"
#include "db/query.hpp"

namespace korvi::service::apps {
namespace {

// The column order must match the indexes 0 to 7 that read_connection reads.
constexpr std::string_view kConnectionColumns =
    "id, org_id, server_id, owner_type, user_id, status, account_label, created_at";

Connection read_connection(const db::Statement& s) {
  return {s.text(0), s.text(1), s.text(2), s.text(3),
          s.text(4), s.text(5), s.text(6), s.integer(7)};
}

std::optional<std::vector<std::string>> tools_from(const std::string& stored) {
  // An empty text is what a stored NULL becomes through COALESCE, so it reads as every tool; an
  // empty JSON array instead gives an empty list, meaning no tools.
  if (stored.empty()) return std::nullopt;
  const auto list = Json::parse(stored, nullptr, false);
  if (!list.is_array()) return std::nullopt;
  std::vector<std::string> tools;
  for (const auto& item : list) {
    // Items that are not strings are dropped without failing the read.
    if (item.is_string()) tools.push_back(item.get<std::string>());
  }
  return tools;
}

// NULL (every tool) is kept as an empty text, as the statement binds texts only.
std::string tools_text(const std::optional<std::vector<std::string>>& tools) {
  // An empty list dumps as "[]", not as empty text, so it stays apart from every tool after
  // NULLIF.
  return tools ? Json(*tools).dump() : std::string();
}

}  // namespace

Result<std::vector<AppSetting>> settings_of(db::Connection& c, std::string_view agent_id) {
  return db::all(
      c,
      "SELECT server_id, enabled, COALESCE(allowed_tools, ''), connection_id FROM agent_apps "
      "WHERE agent_id = ?1 ORDER BY server_id",
      [](const db::Statement& s) {
        // Any nonzero stored value counts as enabled.
        return AppSetting{s.text(0), s.integer(1) != 0, tools_from(s.text(2)), s.text(3)};
      },
      agent_id);
}

Result<void> replace_settings(db::Connection& c, std::string_view agent_id,
                              const std::vector<AppSetting>& listed) {
  // One timestamp is shared by every row this call writes.
  const auto now = now_ms();
  // Every stored app is first turned off and the listed ones are then upserted. An app left out of
  // `listed` keeps its tools and connection but stays off: with gmail and drive stored and only
  // gmail listed, drive ends disabled.
  if (auto off =
          db::run(c, "UPDATE agent_apps SET enabled = 0, updated_at = ?2 WHERE agent_id = ?1",
                  agent_id, now);
      !off) {
    return off.error();
  }
  // If `listed` names the same server_id twice, the later entry wins through ON CONFLICT.
  for (const auto& s : listed) {
    auto saved = db::run(c,
                         "INSERT INTO agent_apps (agent_id, server_id, enabled, allowed_tools, "
                         "connection_id, updated_at) VALUES (?1, ?2, ?3, NULLIF(?4, ''), ?5, ?6) "
                         "ON CONFLICT (agent_id, server_id) DO UPDATE SET enabled = ?3, "
                         "allowed_tools = NULLIF(?4, ''), connection_id = ?5, updated_at = ?6",
                         agent_id, s.server_id, s.enabled ? 1 : 0, tools_text(s.allowed_tools),
                         s.connection_id, now);
    // Stops at the first failure; the statements of this call that already ran are left to the
    // surrounding write.
    if (!saved) return saved.error();
  }
  return {};
}

Result<std::vector<Connection>> connections_for(db::Connection& c, std::string_view org_id,
                                                std::string_view user_id) {
  // Built once on first use; the id in ORDER BY breaks ties between connections created in the
  // same millisecond.
  static const std::string sql = "SELECT " + std::string(kConnectionColumns) +
                                 " FROM app_connections WHERE org_id = ?1 AND (owner_type = "
                                 "'WORKSPACE' OR user_id = ?2) ORDER BY created_at DESC, id";
  return db::all(c, sql, read_connection, org_id, user_id);
}

Result<std::optional<Connection>> find_connection(db::Connection& c, std::string_view id) {
  static const std::string sql =
      "SELECT " + std::string(kConnectionColumns) + " FROM app_connections WHERE id = ?1";
  // Gives an empty optional when no row has this id; no workspace check is made here.
  return db::one(c, sql, read_connection, id);
}

Result<void> delete_connection(db::Connection& c, const Connection& connection) {
  // References are cleared before the row is deleted, so every bot that used it is left with an
  // empty connection_id, which AppSetting reads as no connection.
  if (auto cleared = db::run(c, "UPDATE agent_apps SET connection_id = '' WHERE connection_id = ?1",
                             connection.id);
      !cleared) {
    return cleared.error();
  }
  auto gone = db::run(c, "DELETE FROM app_connections WHERE id = ?1", connection.id);
  if (!gone) return gone.error();
  return {};
}

// org_id, user_id and created_at stay off the wire; whether the caller may remove it is decided by
// the caller.
Json connection_json(const Connection& connection, bool can_remove) {
  return {{"id", connection.id},
          {"server_id", connection.server_id},
          {"owner_type", connection.owner_type},
          {"status", connection.status},
          {"account_label", connection.account_label},
          {"can_remove", can_remove}};
}

}  // namespace korvi::service::apps
