#pragma once

#include <sqlite3.h>

#include <concepts>
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>

#include "korvi/common/result.hpp"

namespace korvi::service::db {

/// A cached prepared statement, borrowed for one use: bindings and cursor are reset on destruction.
class Statement {
 public:
  explicit Statement(sqlite3_stmt* stmt) : stmt_(stmt) {}
  Statement(Statement&& other) noexcept : stmt_(std::exchange(other.stmt_, nullptr)) {}
  Statement& operator=(Statement&&) = delete;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement();

  /// Binds parameters ?1, ?2, ... in order.
  template <typename... Args>
  Statement& bind_all(const Args&... args) {
    int index = 1;
    (bind(index++, bindable(args)), ...);
    return *this;
  }
  /// String literals are bound as text views of their characters, without their terminator.
  template <typename T>
  static decltype(auto) bindable(const T& value) {
    if constexpr (std::is_array_v<T>) {
      return std::string_view(std::data(value), std::size(value) - 1);
    } else {
      return (value);
    }
  }

  void bind(int index, std::string_view value);
  void bind(int index, const std::string& value) { bind(index, std::string_view(value)); }
  void bind(int index, const char* value) { bind(index, std::string_view(value)); }
  template <std::integral T>
  void bind(int index, T value) {
    bind_integer(index, static_cast<std::int64_t>(value));
  }
  void bind(int index, std::nullptr_t);
  void bind(int index, const std::optional<std::string>& value);
  void bind(int index, const std::optional<std::int64_t>& value);

  /// Advances to the next row: true when a row is ready, false when done.
  Result<bool> step();

  std::string text(int column) const;
  std::optional<std::string> maybe_text(int column) const;
  std::int64_t integer(int column) const;
  std::optional<std::int64_t> maybe_integer(int column) const;
  bool boolean(int column) const { return integer(column) != 0; }

 private:
  void bind_integer(int index, std::int64_t value);

  sqlite3_stmt* stmt_;
};

/// One SQLite connection with a cache of prepared statements.
class Connection {
 public:
  /// Opens (creating when missing) the file at `path` in WAL mode with full syncing.
  static Result<std::unique_ptr<Connection>> open(const std::string& path);

  struct Key {
    explicit Key() = default;
  };
  /// Use open(); the key keeps construction inside this class.
  Connection(Key, sqlite3* db) : db_(db) {}

  /// A prepared statement for `sql`, compiled once per connection.
  Result<Statement> prepare(std::string_view sql);

  /// Runs one or more statements that take no parameters.
  Result<void> exec(std::string_view sql);

  /// Rows changed by the last statement.
  std::int64_t changes() const;

 private:
  struct Closer {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
  };
  struct Finalizer {
    void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
  };
  std::unique_ptr<sqlite3, Closer> db_;
  std::unordered_map<std::string, std::unique_ptr<sqlite3_stmt, Finalizer>> cache_;
};

}  // namespace korvi::service::db
