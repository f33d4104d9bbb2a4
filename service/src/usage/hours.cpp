/*
 * Meters a workspace's computer time. Each run is stored as one ledger row of units, and what is
 * left this month is the allowance minus the units recorded since the first of the current UTC
 * month. The allowance comes from the config when set, or from the subscription's seats otherwise.
 * Workspaces without a running subscription are not metered.
 */
#include "usage/hours.hpp"

#include <date/date.h>

#include <algorithm>
#include <chrono>
#include <limits>

#include "billing/subscription.hpp"
#include "core/crypto.hpp"
#include "db/query.hpp"

namespace korvi::service::usage {
namespace {

using std::chrono::milliseconds;

// Floors the instant to its UTC day, then takes day 1 of that month at midnight: any time on 15
// March gives 1 March 00:00 UTC.
std::int64_t month_start(std::int64_t at_ms) {
  const date::sys_time<milliseconds> at{milliseconds{at_ms}};
  const date::year_month_day day{date::floor<date::days>(at)};
  const date::sys_days first{day.year() / day.month() / 1};
  return std::chrono::duration_cast<milliseconds>(first.time_since_epoch()).count();
}

}  // namespace

Result<void> record_computer(db::Connection& c, std::string_view org_id, std::int64_t start_at,
                             std::int64_t seconds) {
  // The computer belongs to the workspace rather than a person, so its rows name nobody and
  // count toward no member's share.
  auto made = db::run(c,
                      "INSERT INTO usage_events (id, org_id, user_id, kind, units, cheaper, "
                      "settled, created_at) VALUES (?1, ?2, '', 'computer', ?3, 0, 1, ?4)",
                      new_id(), org_id, seconds * kComputerUnitsPerHour / 3600, start_at);
  if (!made) return made.error();
  return {};
}

Result<std::int64_t> computer_seconds_left(db::Connection& c, const Config& config,
                                           std::string_view org_id, std::int64_t now) {
  auto sub = billing::current_subscription(c, org_id);
  if (!sub) return sub.error();
  // The largest int64 stands for unlimited when there is no subscription or it is not running.
  if (!*sub || !(*sub)->running()) return std::numeric_limits<std::int64_t>::max();
  // A seat count below one is treated as one.
  const std::int64_t seats = std::max<std::int64_t>(1, (*sub)->seats);
  const auto allowance =
      config.computer_seconds > 0 ? config.computer_seconds : kComputerHoursPerSeat * seats * 3600;
  auto units = db::one(
      c,
      "SELECT COALESCE(SUM(units), 0) FROM usage_events WHERE org_id = ?1 AND kind = 'computer' "
      "AND created_at >= ?2",
      [](const db::Statement& s) { return s.integer(0); }, org_id, month_start(now));
  if (!units) return units.error();
  // Usage is converted back to seconds; the result is clamped so overuse reads as 0 left, never
  // negative.
  const auto used = units->value_or(0) * 3600 / kComputerUnitsPerHour;
  return std::max<std::int64_t>(0, allowance - used);
}

LimitRefusal computer_hours_refusal() {
  return {"COMPUTER_HOURS_LIMIT_REACHED",
          "You've used this month's computer hours. Your computer comes back next month; chats "
          "keep working."};
}

}  // namespace korvi::service::usage
