/*
 * Stores the checkouts that stand for payments made on the local checkout page, and settles them.
 * open_checkout inserts the row. find_checkout and open_order read it back with the workspace's
 * name joined in. pay_checkout and cancel_checkout take a checkout out of 'open' only through an
 * update guarded on that status. When a checkout is paid, its kind decides what changes: a new
 * subscription starts its period, a seat or plan order is written onto the subscription, or a
 * top-up is recorded against the payment.
 */
#include "billing/checkout.hpp"

#include <charconv>

#include "billing/catalog.hpp"
#include "billing/subscription.hpp"
#include "core/crypto.hpp"
#include "core/time.hpp"
#include "db/query.hpp"

namespace korvi::service::billing {
namespace {

// Reads the columns in kColumns order. Index 4, subscription_id, is the only nullable one, and it
// is empty for top-up checkouts.
Checkout read_checkout(const db::Statement& s) {
  return Checkout{s.text(0), s.text(1),    s.text(2), s.text(3), s.maybe_text(4),
                  s.text(5), s.integer(6), s.text(7), s.text(8)};
}

// Ends in a space so each query can append its WHERE clause. Because of the inner join, a checkout
// whose organization row is missing is not found.
constexpr std::string_view kColumns =
    "SELECT k.id, k.org_id, o.name, k.kind, k.subscription_id, k.target, k.amount, k.currency, "
    "k.status FROM checkouts k JOIN organizations o ON o.id = k.org_id ";

// from_chars leaves n at 0 when the text doesn't begin with a number, and it ignores anything
// after the digits, so "12x" gives 12.
std::int64_t to_int(std::string_view text) {
  std::int64_t n = 0;
  std::from_chars(text.data(), text.data() + text.size(), n);
  return n;
}

}  // namespace

Result<std::string> open_checkout(db::Connection& c, std::string_view org_id, std::string_view kind,
                                  const std::optional<std::string>& subscription_id,
                                  std::string_view target, std::int64_t amount,
                                  std::string_view currency) {
  const auto id = new_id();
  // open_order sorts on created_at to pick the newest open checkout.
  auto made = db::run(c,
                      "INSERT INTO checkouts (id, org_id, kind, subscription_id, target, amount, "
                      "currency, created_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)",
                      id, org_id, kind, subscription_id, target, amount, currency, now_ms());
  if (!made) return made.error();
  return id;
}

Result<std::optional<Checkout>> find_checkout(db::Connection& c, std::string_view id) {
  static const std::string sql = std::string(kColumns) + "WHERE k.id = ?1";
  return db::one(c, sql, read_checkout, id);
}

Result<std::optional<Checkout>> open_order(db::Connection& c, std::string_view org_id,
                                           std::string_view kind) {
  static const std::string sql = std::string(kColumns) +
                                 "WHERE k.org_id = ?1 AND k.kind = ?2 AND k.status = 'open' "
                                 "ORDER BY k.created_at DESC LIMIT 1";
  return db::one(c, sql, read_checkout, org_id, kind);
}

Result<bool> pay_checkout(db::Connection& c, const Checkout& k) {
  // The status guard lets a checkout be paid once. A second call, or a call after cancelling,
  // changes no row and returns false before anything is applied or recorded.
  auto marked =
      db::run(c, "UPDATE checkouts SET status = 'paid' WHERE id = ?1 AND status = 'open'", k.id);
  if (!marked) return marked.error();
  if (*marked == 0) return false;
  const auto now = now_ms();
  std::string description;
  if (k.kind == "subscription") {
    auto sub = db::one(
        c,
        "SELECT p.billing_cycle, p.name FROM subscriptions s JOIN plans p ON "
        "p.id = s.plan_id WHERE s.id = ?1",
        [](const db::Statement& s) {
          return std::pair{s.text(0), s.text(1)};
        },
        k.subscription_id);
    if (!sub) return sub.error();
    if (!*sub) return false;
    // Same rule as Plan::period_days: a yearly plan runs 365 days from now, and any other cycle
    // runs 30.
    const std::int64_t days = (*sub)->first == "YEARLY" ? 365 : 30;
    auto started = db::run(c,
                           "UPDATE subscriptions SET status = 'ACTIVE', current_period_end = ?1 "
                           "WHERE id = ?2",
                           now + days * kDayMs, k.subscription_id);
    if (!started) return started.error();
    description = (*sub)->second + " plan";
  } else if (k.kind == "seats") {
    // target holds the new seat count as text. Clearing scheduled_seats drops any decrease that
    // was waiting for the next period.
    auto changed =
        db::run(c, "UPDATE subscriptions SET seats = ?1, scheduled_seats = NULL WHERE id = ?2",
                to_int(k.target), k.subscription_id);
    if (!changed) return changed.error();
    description = "Seats: " + k.target;
  } else if (k.kind == "plan") {
    auto plan = find_plan(c, k.target);
    if (!plan) return plan.error();
    if (!*plan) return false;
    // The plan's current price becomes the per-seat amount, and any scheduled plan change is
    // dropped.
    auto changed = db::run(c,
                           "UPDATE subscriptions SET plan_id = ?1, amount_per_seat = ?2, "
                           "scheduled_plan_id = NULL WHERE id = ?3",
                           (*plan)->id, (*plan)->amount, k.subscription_id);
    if (!changed) return changed.error();
    description = "Plan change: " + (*plan)->name;
  } else {
    // Any other kind is read as a top-up; an unknown pack id ends with false.
    const auto* pack = find_pack(k.target);
    if (pack == nullptr) return false;
    description = "Top-up: +" + std::to_string(pack->credit_percent) + "% of a week";
  }
  // The payment is recorded only after the change is applied. Its result is the payment id that
  // the top-up row below refers to.
  auto payment = record_payment(c, k.org_id, k.id, k.amount, k.currency, description);
  if (!payment) return payment.error();
  if (k.kind == "top_up") {
    auto added =
        db::run(c,
                "INSERT INTO top_ups (id, org_id, pack_id, credit_percent, payment_id, "
                "created_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6)",
                new_id(), k.org_id, k.target, find_pack(k.target)->credit_percent, *payment, now);
    if (!added) return added.error();
  }
  return true;
}

Result<void> cancel_checkout(db::Connection& c, const Checkout& k) {
  auto done = db::run(
      c, "UPDATE checkouts SET status = 'cancelled' WHERE id = ?1 AND status = 'open'", k.id);
  if (!done) return done.error();
  return {};
}

std::string checkout_url(std::string_view base_url, std::string_view id) {
  return std::string(base_url) + "/pay/checkout/" + std::string(id);
}

}  // namespace korvi::service::billing
