/*
 * SQLite storage for the usage settings and the usage_events ledger. A turn is written by
 * open_turn at kMostPerTurn with settled 0 and corrected once by settle_turn; draws_since reads
 * the ledger back as grouped sums for tally. settings_of and save_settings read and upsert one row
 * per workspace.
 */
#include "usage/store.hpp"

#include "core/crypto.hpp"
#include "db/query.hpp"

namespace korvi::service::usage {
namespace {

// The bucket width draws_since groups by, in milliseconds (900000).
constexpr std::int64_t kQuarterHourMs = 15LL * 60 * 1000;

}  // namespace

Result<Settings> settings_of(db::Connection& c, std::string_view org_id) {
  auto row = db::one(
      c,
      "SELECT cheaper_model_fallback, member_cap_percent, reset_timezone FROM usage_settings "
      "WHERE org_id = ?1",
      [](const db::Statement& s) {
        // The field order must match the SELECT's columns; a NULL cap reads as no cap.
        return Settings{s.integer(0) != 0, s.maybe_integer(1), s.text(2)};
      },
      org_id);
  if (!row) return row.error();
  // A workspace with no row gets the defaults: no fallback, no cap, UTC.
  return row->value_or(Settings{});
}

Result<void> save_settings(db::Connection& c, std::string_view org_id, const Settings& s) {
  // One row per workspace: the first save inserts, later ones overwrite all three fields.
  auto saved =
      db::run(c,
              "INSERT INTO usage_settings (org_id, cheaper_model_fallback, "
              "member_cap_percent, reset_timezone) VALUES (?1, ?2, ?3, ?4) "
              "ON CONFLICT (org_id) DO UPDATE SET cheaper_model_fallback = ?2, "
              "member_cap_percent = ?3, reset_timezone = ?4",
              org_id, s.cheaper_model_fallback ? 1 : 0, s.member_cap_percent, s.reset_timezone);
  if (!saved) return saved.error();
  return {};
}

Result<std::vector<Draw>> draws_since(db::Connection& c, std::string_view org_id,
                                      std::int64_t since) {
  // Rows are summed per quarter hour, person and model. Every time zone's midnight falls on a
  // quarter hour, so no sum straddles a weekly reset, and a busy week reads as a few hundred sums
  // per person rather than one row per turn.
  return db::all(
      c,
      "SELECT created_at / ?3 * ?3 AS quarter, user_id, SUM(units), cheaper, "
      "kind = 'computer' AS computer FROM usage_events WHERE org_id = ?1 AND created_at >= ?2 "
      "GROUP BY quarter, user_id, cheaper, computer ORDER BY quarter",
      [](const db::Statement& s) {
        // `at` is the quarter-hour start, not the event time: an event at 1000000 ms groups under
        // 900000.
        return Draw{s.integer(0), s.text(1), s.integer(2), s.integer(3) != 0, s.integer(4) != 0};
      },
      org_id, since, kQuarterHourMs);
}

Result<void> open_turn(db::Connection& c, std::string_view org_id, std::string_view user_id,
                       std::string_view turn_id, bool cheaper, std::int64_t at) {
  // Each call makes a new id, so opening the same turn twice leaves two rows, each charged
  // kMostPerTurn.
  auto made =
      db::run(c,
              "INSERT INTO usage_events (id, org_id, user_id, kind, turn_id, units, "
              "cheaper, settled, created_at) VALUES (?1, ?2, ?3, 'turn', ?4, ?5, ?6, 0, ?7)",
              new_id(), org_id, user_id, turn_id, kMostPerTurn, cheaper ? 1 : 0, at);
  if (!made) return made.error();
  return {};
}

Result<void> settle_turn(db::Connection& c, std::string_view turn_id, std::int64_t units) {
  // Only unsettled rows change, so a second settle is a no-op; a turn id with no row also succeeds
  // without changing anything.
  auto done = db::run(c,
                      "UPDATE usage_events SET units = ?1, settled = 1 WHERE turn_id = ?2 AND "
                      "settled = 0",
                      units, turn_id);
  if (!done) return done.error();
  return {};
}

}  // namespace korvi::service::usage
