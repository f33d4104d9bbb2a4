/*
 * Wraps the SQLite C API for the service. Connection::open configures one connection, and prepare
 * compiles each distinct SQL text once into a cache that owns the handles. Each call to prepare
 * hands out a Statement that borrows a cached handle to bind, step and read columns. When the
 * Statement is destroyed it resets the handle, so the next prepare of the same text gets a clean
 * one. Failures come back as Result errors carrying SQLite's message, and a Statement must not
 * outlive the Connection whose cache owns its handle.
 */
#include "db/sqlite.hpp"

#include <utility>

namespace korvi::service::db {

// Reset rather than finalize, since the cache owns the handle; a moved-from Statement holds null
// and does nothing here.
Statement::~Statement() {
  if (stmt_ != nullptr) {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }
}

void Statement::bind(int index, std::string_view value) {
  // SQLITE_TRANSIENT makes SQLite copy the bytes at once, so the view may point at a temporary
  // that dies right after binding.
  sqlite3_bind_text64(stmt_, index, value.data(), value.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

void Statement::bind_integer(int index, std::int64_t value) {
  sqlite3_bind_int64(stmt_, index, value);
}

void Statement::bind(int index, std::nullptr_t) {
  sqlite3_bind_null(stmt_, index);
}

// An empty optional binds SQL NULL, so absent values round-trip through maybe_text.
void Statement::bind(int index, const std::optional<std::string>& value) {
  if (value) {
    bind(index, std::string_view(*value));
  } else {
    bind(index, nullptr);
  }
}

void Statement::bind(int index, const std::optional<std::int64_t>& value) {
  if (value) {
    bind_integer(index, *value);
  } else {
    bind(index, nullptr);
  }
}

// Any result code other than a row or completion becomes an error carrying the connection's
// current message.
Result<bool> Statement::step() {
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  return fail(std::string("sqlite: ") + sqlite3_errmsg(sqlite3_db_handle(stmt_)));
}

std::string Statement::text(int column) const {
  // SQLite returns null for a NULL column, which this maps to an empty string; use maybe_text to
  // tell the two apart.
  const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
  if (data == nullptr) return {};
  // The byte count is used instead of stopping at a terminator, so embedded NUL bytes are kept.
  return {data, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column))};
}

std::optional<std::string> Statement::maybe_text(int column) const {
  if (sqlite3_column_type(stmt_, column) == SQLITE_NULL) return std::nullopt;
  return text(column);
}

std::int64_t Statement::integer(int column) const {
  return sqlite3_column_int64(stmt_, column);
}

std::optional<std::int64_t> Statement::maybe_integer(int column) const {
  if (sqlite3_column_type(stmt_, column) == SQLITE_NULL) return std::nullopt;
  return integer(column);
}

Result<std::unique_ptr<Connection>> Connection::open(const std::string& path) {
  sqlite3* raw = nullptr;
  const int rc =
      sqlite3_open_v2(path.c_str(), &raw,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  // The handle is wrapped before rc is checked, so its Closer also releases a handle SQLite
  // returned alongside an error; on out-of-memory raw stays null.
  auto conn = std::make_unique<Connection>(Key{}, raw);
  if (rc != SQLITE_OK) {
    return fail("cannot open " + path + ": " + (raw ? sqlite3_errmsg(raw) : "out of memory"));
  }
  // Waits up to 5000 ms on a locked database before SQLITE_BUSY is reported.
  sqlite3_busy_timeout(raw, 5000);
  // Full syncing makes every acknowledged commit survive a power cut, not just a crash.
  auto pragmas =
      conn->exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON;");
  if (!pragmas) return pragmas.error();
  return conn;
}

Result<Statement> Connection::prepare(std::string_view sql) {
  std::string key(sql);
  // The cache key is the exact text, so SQL differing only in spacing is compiled and cached
  // separately.
  if (auto it = cache_.find(key); it != cache_.end()) return Statement(it->second.get());
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v3(db_.get(), key.c_str(), static_cast<int>(key.size()),
                         SQLITE_PREPARE_PERSISTENT, &raw, nullptr) != SQLITE_OK) {
    return fail(std::string("sqlite prepare: ") + sqlite3_errmsg(db_.get()));
  }
  // Ownership of raw passes to the cache's Finalizer here, and it is finalized when the Connection
  // is destroyed.
  auto [it, inserted] = cache_.emplace(std::move(key), raw);
  return Statement(it->second.get());
}

Result<void> Connection::exec(std::string_view sql) {
  char* message = nullptr;
  const std::string text(sql);
  // Unlike prepare, this runs every statement in the text; SQLite allocates the error message,
  // which must be freed with sqlite3_free.
  if (sqlite3_exec(db_.get(), text.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
    std::string error = message ? message : "unknown error";
    sqlite3_free(message);
    return fail("sqlite: " + error);
  }
  return {};
}

std::int64_t Connection::changes() const {
  // Counts rows changed by the latest INSERT, UPDATE or DELETE on this connection, so run reads it
  // straight after stepping.
  return sqlite3_changes64(db_.get());
}

}  // namespace korvi::service::db
