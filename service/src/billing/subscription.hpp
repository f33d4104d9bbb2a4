#pragma once

#include <optional>
#include <string>

#include "billing/catalog.hpp"
#include "db/sqlite.hpp"

namespace korvi::service::billing {

/// A workspace's subscription row, with the names of its plans.
struct Subscription {
  std::string id, org_id, plan_id, plan_name, status;
  std::int64_t seats = 0;
  std::int64_t amount_per_seat = 0;
  std::string currency, country, billing_cycle;
  std::optional<std::int64_t> current_period_end;
  bool cancel_at_period_end = false;
  std::optional<std::string> scheduled_plan_id, scheduled_plan_name;
  std::optional<std::int64_t> scheduled_seats, grace_ends_at;

  /// ACTIVE or ON_HOLD: the workspace is paid for.
  bool running() const { return status == "ACTIVE" || status == "ON_HOLD"; }
};

/// The workspace's latest subscription, whatever its state.
Result<std::optional<Subscription>> current_subscription(db::Connection& c,
                                                         std::string_view org_id);

/// Brings a running subscription up to date when its period has ended: a cancelled one ends,
/// others renew (recording the payment) and take their scheduled plan and seats. Returns whether
/// anything changed. Runs inside a write transaction.
Result<bool> roll_period(db::Connection& c, const Subscription& sub);

/// Whether roll_period has anything to do.
bool period_over(const Subscription& sub);

/// Cost of `seats` at `per_seat_delta` for the rest of the current period, in whole units
/// rounded half up.
std::int64_t prorate(const Subscription& sub, std::int64_t per_seat_delta, std::int64_t seats,
                     std::int64_t period_days);

/// Records a successful payment and returns its id.
Result<std::string> record_payment(db::Connection& c, std::string_view org_id,
                                   const std::optional<std::string>& checkout_id,
                                   std::int64_t amount, std::string_view currency,
                                   std::string_view description);

Json subscription_json(const Subscription& s);

}  // namespace korvi::service::billing
