#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "db/sqlite.hpp"

namespace korvi::service::db {

/// Runs a statement that returns no rows; yields the number of rows changed.
template <typename... Args>
Result<std::int64_t> run(Connection& c, std::string_view sql, const Args&... args) {
  auto st = c.prepare(sql);
  if (!st) return st.error();
  st->bind_all(args...);
  auto done = st->step();
  if (!done) return done.error();
  return c.changes();
}

/// The first row mapped by `map`, or nothing when there is none.
template <typename Map, typename... Args>
auto one(Connection& c, std::string_view sql, Map map, const Args&... args)
    -> Result<std::optional<decltype(map(std::declval<const Statement&>()))>> {
  using Row = decltype(map(std::declval<const Statement&>()));
  auto st = c.prepare(sql);
  if (!st) return st.error();
  st->bind_all(args...);
  auto row = st->step();
  if (!row) return row.error();
  if (!*row) return std::optional<Row>{};
  return std::optional<Row>{map(*st)};
}

/// Every row mapped by `map`.
template <typename Map, typename... Args>
auto all(Connection& c, std::string_view sql, Map map, const Args&... args)
    -> Result<std::vector<decltype(map(std::declval<const Statement&>()))>> {
  using Row = decltype(map(std::declval<const Statement&>()));
  auto st = c.prepare(sql);
  if (!st) return st.error();
  st->bind_all(args...);
  std::vector<Row> rows;
  for (;;) {
    auto row = st->step();
    if (!row) return row.error();
    if (!*row) break;
    rows.push_back(map(*st));
  }
  return rows;
}

/// Reads a single integer column (COUNT(*) and the like); 0 when there is no row.
template <typename... Args>
Result<std::int64_t> scalar(Connection& c, std::string_view sql, const Args&... args) {
  auto r = one(
      c, sql, [](const Statement& s) { return s.integer(0); }, args...);
  if (!r) return r.error();
  return r->value_or(0);
}

}  // namespace korvi::service::db
