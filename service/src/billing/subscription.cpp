/*
 * Reads a workspace's latest subscription with its plan names, moves a running one past an ended
 * period, and prices and records payments. current_subscription yields the row that period_over
 * and roll_period inspect. roll_period either cancels that row or renews it onto its scheduled
 * plan and seats, then calls record_payment for the renewal amount. prorate hands the time left in
 * the current period to prorated_charge, and subscription_json renders the row for answers, with
 * absent optional fields as JSON null.
 */
#include "billing/subscription.hpp"

#include "billing/proration.hpp"
#include "core/crypto.hpp"
#include "core/time.hpp"
#include "db/query.hpp"

namespace korvi::service::billing {

Result<std::optional<Subscription>> current_subscription(db::Connection& c,
                                                         std::string_view org_id) {
  // Ordering by rowid after created_at picks one row when two share a creation time; the LEFT JOIN
  // keeps subscriptions with no scheduled plan, whose scheduled name then reads as absent.
  return db::one(
      c,
      "SELECT s.id, s.org_id, s.plan_id, p.name, s.status, s.seats, s.amount_per_seat, "
      "s.currency, s.country, p.billing_cycle, s.current_period_end, s.cancel_at_period_end, "
      "s.scheduled_plan_id, q.name, s.scheduled_seats, s.grace_ends_at FROM subscriptions s "
      "JOIN plans p ON p.id = s.plan_id LEFT JOIN plans q ON q.id = s.scheduled_plan_id "
      "WHERE s.org_id = ?1 ORDER BY s.created_at DESC, s.rowid DESC LIMIT 1",
      [](const db::Statement& r) {
        // Positional: the column order of the SELECT must match the declaration order of
        // Subscription's fields.
        return Subscription{
            r.text(0),        r.text(1),        r.text(2),           r.text(3),
            r.text(4),        r.integer(5),     r.integer(6),        r.text(7),
            r.text(8),        r.text(9),        r.maybe_integer(10), r.boolean(11),
            r.maybe_text(12), r.maybe_text(13), r.maybe_integer(14), r.maybe_integer(15)};
      },
      org_id);
}

bool period_over(const Subscription& sub) {
  // Only ACTIVE or ON_HOLD rows with a known period end can be over; a null end never rolls.
  return sub.running() && sub.current_period_end && *sub.current_period_end <= now_ms();
}

Result<bool> roll_period(db::Connection& c, const Subscription& sub) {
  if (!period_over(sub)) return false;
  // Cancellation at period end outranks any scheduled plan or seat change, and ending records no
  // payment.
  if (sub.cancel_at_period_end) {
    auto ended = db::run(c, "UPDATE subscriptions SET status = 'CANCELLED' WHERE id = ?1", sub.id);
    if (!ended) return ended.error();
    return true;
  }
  std::optional<Plan> next_plan;
  if (sub.scheduled_plan_id) {
    auto found = find_plan(c, *sub.scheduled_plan_id);
    if (!found) return found.error();
    next_plan = std::move(*found);
  }
  // The new period is priced from the scheduled plan when there is one, otherwise at the old
  // per-seat amount.
  const std::int64_t per_seat = next_plan ? next_plan->amount : sub.amount_per_seat;
  const std::int64_t seats = sub.scheduled_seats.value_or(sub.seats);
  // Without a scheduled plan the length follows the current cycle: 365 days for YEARLY, 30 for
  // anything else.
  const std::int64_t days =
      next_plan ? next_plan->period_days() : (sub.billing_cycle == "YEARLY" ? 365 : 30);
  std::int64_t end = *sub.current_period_end;
  const auto now = now_ms();
  while (end <= now) end += days * kDayMs;
  // Clearing the scheduled plan and seats makes a scheduled change apply at one renewal only.
  auto renewed = db::run(c,
                         "UPDATE subscriptions SET plan_id = ?1, amount_per_seat = ?2, seats = ?3, "
                         "current_period_end = ?4, scheduled_plan_id = NULL, "
                         "scheduled_seats = NULL WHERE id = ?5",
                         next_plan ? next_plan->id : sub.plan_id, per_seat, seats, end, sub.id);
  if (!renewed) return renewed.error();
  // Charges the whole new period with no checkout id; for example, 3 seats at 1200 each records
  // 3600 in the subscription's currency.
  auto paid =
      record_payment(c, sub.org_id, std::nullopt, per_seat * seats, sub.currency, "Renewal");
  if (!paid) return paid.error();
  return true;
}

std::int64_t prorate(const Subscription& sub, std::int64_t per_seat_delta, std::int64_t seats,
                     std::int64_t period_days) {
  // With no period end there is no remaining time to charge for, so the charge is 0.
  if (!sub.current_period_end) return 0;
  // Passes the remaining time and the full period length, both in milliseconds, so prorated_charge
  // can take the fraction of the period left.
  return prorated_charge(per_seat_delta, seats, *sub.current_period_end - now_ms(),
                         period_days * kDayMs);
}

Result<std::string> record_payment(db::Connection& c, std::string_view org_id,
                                   const std::optional<std::string>& checkout_id,
                                   std::int64_t amount, std::string_view currency,
                                   std::string_view description) {
  // The payment is stored already succeeded, with no tax; ?7 fills both paid_at and created_at
  // with the same moment.
  const auto id = new_id();
  const auto now = now_ms();
  auto stored = db::run(c,
                        "INSERT INTO payments (id, org_id, checkout_id, status, amount, currency, "
                        "tax, description, paid_at, created_at) "
                        "VALUES (?1, ?2, ?3, 'succeeded', ?4, ?5, NULL, ?6, ?7, ?7)",
                        id, org_id, checkout_id, amount, currency, description, now);
  if (!stored) return stored.error();
  return id;
}

Json subscription_json(const Subscription& s) {
  // Millisecond timestamps become ISO time text; an absent one becomes JSON null.
  auto time_or_null = [](const std::optional<std::int64_t>& ms) {
    return ms ? Json(iso_time(*ms)) : Json(nullptr);
  };
  auto or_null = [](const auto& v) { return v ? Json(*v) : Json(nullptr); };
  return {{"id", s.id},
          {"status", s.status},
          {"plan_id", s.plan_id},
          {"plan_name", s.plan_name},
          {"billing_cycle", s.billing_cycle},
          {"seats", s.seats},
          {"amount_per_seat", s.amount_per_seat},
          {"currency", s.currency},
          {"country", s.country},
          {"current_period_end", time_or_null(s.current_period_end)},
          {"cancel_at_period_end", s.cancel_at_period_end},
          {"scheduled_plan_id", or_null(s.scheduled_plan_id)},
          {"scheduled_plan_name", or_null(s.scheduled_plan_name)},
          {"scheduled_seats", or_null(s.scheduled_seats)},
          {"grace_ends_at", time_or_null(s.grace_ends_at)}};
}

}  // namespace korvi::service::billing
