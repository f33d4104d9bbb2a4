/*
 * Opens the service's SQLite file and keeps one connection per calling thread, created on first
 * use and stored by thread id under its own mutex. open() migrates through the opening thread's
 * connection before handing the Database out, and migrate() holds the write mutex, so it cannot
 * overlap a write().
 */
#include "db/database.hpp"

#include "db/migrations.hpp"
#include "db/query.hpp"

namespace korvi::service::db {

Result<std::unique_ptr<Database>> Database::open(std::string path) {
  auto database = std::make_unique<Database>(Key{}, std::move(path));
  auto conn = database->connection();
  if (!conn) return conn.error();
  if (auto migrated = database->migrate(**conn); !migrated) return migrated.error();
  return database;
}

Result<Connection*> Database::connection() {
  const auto me = std::this_thread::get_id();
  std::lock_guard lock(pool_mutex_);
  if (auto it = pool_.find(me); it != pool_.end()) return it->second.get();
  auto conn = Connection::open(path_);
  if (!conn) return conn.error();
  auto* raw = conn->get();
  pool_.emplace(me, std::move(*conn));
  return raw;
}

Result<void> Database::migrate(Connection& conn) {
  std::lock_guard lock(write_mutex_);
  auto version = scalar(conn, "PRAGMA user_version");
  if (!version) return version.error();
  const auto& steps = migrations();
  // user_version counts the steps applied: version 3 starts at steps[3], and each step sets it to
  // next + 1.
  for (auto next = static_cast<std::size_t>(*version); next < steps.size(); ++next) {
    // Each step and its version bump commit together, so a crash leaves a consistent schema.
    std::string script = "BEGIN IMMEDIATE;\n" + std::string(steps[next]) +
                         "\nPRAGMA user_version = " + std::to_string(next + 1) + ";\nCOMMIT;";
    if (auto applied = conn.exec(script); !applied) {
      (void)conn.exec("ROLLBACK");
      return fail("migration " + std::to_string(next + 1) + " failed: " + applied.error().message);
    }
  }
  return {};
}

}  // namespace korvi::service::db
