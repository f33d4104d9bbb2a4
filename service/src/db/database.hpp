#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <type_traits>
#include <unordered_map>

#include "db/sqlite.hpp"

namespace korvi::service::db {

/// The service's one SQLite file: a connection per thread for reading, and one writer at a time.
class Database {
 public:
  /// Opens `path` and brings its schema up to date.
  static Result<std::unique_ptr<Database>> open(std::string path);

  struct Key {
    explicit Key() = default;
  };
  /// Use open().
  Database(Key, std::string path) : path_(std::move(path)) {}

  /// The calling thread's connection, opened on first use.
  Result<Connection*> connection();

  /// Runs `work` inside an immediate transaction under the write lock. `work` returns a value with
  /// ok(): the transaction commits when it is true and rolls back otherwise. Fails only when the
  /// database itself does.
  template <typename Work>
  auto write(Work&& work) -> Result<std::invoke_result_t<Work, Connection&>> {
    std::lock_guard lock(write_mutex_);
    auto conn = connection();
    if (!conn) return conn.error();
    if (auto begun = (*conn)->exec("BEGIN IMMEDIATE"); !begun) return begun.error();
    auto outcome = work(**conn);
    if (auto ended = (*conn)->exec(outcome.ok() ? "COMMIT" : "ROLLBACK"); !ended) {
      (void)(*conn)->exec("ROLLBACK");
      return ended.error();
    }
    return outcome;
  }

 private:
  Result<void> migrate(Connection& conn);

  std::string path_;
  std::mutex write_mutex_;
  std::mutex pool_mutex_;
  std::unordered_map<std::thread::id, std::unique_ptr<Connection>> pool_;
};

}  // namespace korvi::service::db
