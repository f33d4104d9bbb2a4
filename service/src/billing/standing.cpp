#include "billing/standing.hpp"

#include "db/query.hpp"

namespace korvi::service::billing {
namespace {

Result<bool> paid(db::Connection& c, std::string_view org_id, std::int64_t now_ms) {
  // Paid while a subscription runs and has not passed the end of a cancelled period.
  auto running = db::scalar(c,
                            "SELECT COUNT(*) FROM subscriptions WHERE org_id = ?1 AND status IN "
                            "('ACTIVE', 'ON_HOLD') AND NOT (cancel_at_period_end = 1 AND "
                            "current_period_end IS NOT NULL AND current_period_end <= ?2)",
                            org_id, now_ms);
  if (!running) return running.error();
  return *running > 0;
}

// A scheduled decrease already binds: members and invites beyond it would outnumber the seats
// at the next renewal.
Result<std::optional<std::int64_t>> seats(db::Connection& c, std::string_view org_id) {
  return db::one(
      c,
      "SELECT MIN(seats, COALESCE(scheduled_seats, seats)) FROM subscriptions WHERE org_id = ?1 "
      "AND status IN ('ACTIVE', "
      "'ON_HOLD') ORDER BY created_at DESC LIMIT 1",
      [](const db::Statement& s) { return s.integer(0); }, org_id);
}

}  // namespace

PaymentStanding payment_standing() {
  return PaymentStanding{paid, seats};
}

}  // namespace korvi::service::billing
