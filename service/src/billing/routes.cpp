/*
 * Serves the workspace billing API: the plan list, a summary, a first purchase, seat and plan
 * changes with their previews, cancel and resume, portal links, payment history and top-ups.
 * Workspace handlers first call load() or load_running(), which fill a Billing with the caller's
 * membership, the subscription and the seat counts, and hand back a refusal reply when they
 * object. Purchases, seat increases and dearer plans are not applied here: they open a checkout,
 * return its page address, and pay_checkout applies them once paid. Seat decreases and cheaper
 * plans are stored as scheduled values on the subscription instead. Writes run inside
 * ctx.svc.db.write and go through settle, while previews and listings read through a plain
 * connection.
 */
#include "billing/routes.hpp"

#include <algorithm>

#include "billing/catalog.hpp"
#include "billing/checkout.hpp"
#include "billing/proration.hpp"
#include "billing/subscription.hpp"
#include "core/crypto.hpp"
#include "core/services.hpp"
#include "core/time.hpp"
#include "db/query.hpp"
#include "http/body.hpp"
#include "http/query.hpp"
#include "workspaces/store.hpp"

namespace korvi::service::billing {
namespace {

using workspaces::Membership;

bool manages_billing(const Membership& m) {
  // Only these two roles count as managers; every other role can view but not change.
  return m.role == "OWNER" || m.role == "ADMIN";
}

// Everything a billing handler starts from: the caller's membership, the workspace's
// subscription brought up to date, and its seats.
struct Billing {
  Membership me;
  // Empty when the workspace has never subscribed; otherwise it holds current_subscription's
  // result.
  std::optional<Subscription> sub;
  // used is compared against requested counts in check_seats; paid minus used gives seats_free in
  // summary.
  workspaces::Seats seats;
};

// Loads the billing state into `out`, or returns the refusal. `manager` demands an owner or admin.
std::optional<Reply> load(Ctx& ctx, db::Connection& c, Billing& out, bool manager) {
  // Billing stays open to owners and admins while the workspace waits for payment: it is where
  // they pay.
  if (auto refusal =
          workspaces::load_member(ctx, c, out.me, workspaces::WhileUnpaid::kManagersOnly))
    return refusal;
  // Membership is checked before role, so a non-member gets load_member's refusal rather than the
  // billing one.
  if (manager && !manages_billing(out.me)) {
    return forbidden("only owners and admins can manage billing");
  }
  auto sub = current_subscription(c, out.me.org_id);
  if (!sub) return internal(sub.error());
  out.sub = std::move(*sub);
  // The seat counts are read after the subscription and with ctx.svc.payment, and they fill
  // out.seats for the checks that follow.
  auto seats = workspaces::seats_of(c, ctx.svc.payment, out.me.org_id);
  if (!seats) return internal(seats.error());
  out.seats = *seats;
  return std::nullopt;
}

// As load(), and also demands a running subscription.
std::optional<Reply> load_running(Ctx& ctx, db::Connection& c, Billing& out) {
  if (auto refusal = load(ctx, c, out, true)) return refusal;
  if (!out.sub) return fail(409, "NO_SUBSCRIPTION", "this workspace has no plan yet");
  // A subscription that exists but isn't running is refused with its own code, so the client can
  // tell it from having no plan.
  if (!out.sub->running()) {
    return fail(409, "SUBSCRIPTION_NOT_ACTIVE", "this workspace's plan isn't active");
  }
  return std::nullopt;
}

// Refuses a seat count the workspace can't have.
std::optional<Reply> check_seats(const Billing& b, std::int64_t seats) {
  // The personal-workspace rule comes first, so 0 seats on an INDIVIDUAL workspace reports
  // INDIVIDUAL_ONE_SEAT rather than INVALID_SEATS.
  if (b.me.org_type == "INDIVIDUAL" && seats != 1) {
    return fail(400, "INDIVIDUAL_ONE_SEAT", "a personal workspace has exactly one seat");
  }
  if (seats < 1 || seats > 10000) return fail(400, "INVALID_SEATS", "choose from 1 to 10000 seats");
  // A workspace can't shrink below the seats it uses: with 7 in use, asking for 5 is refused with
  // "7 seats are in use".
  if (seats < b.seats.used) {
    return fail(409, "SEATS_IN_USE",
                std::to_string(b.seats.used) + " seats are in use, so choose at least that many");
  }
  return std::nullopt;
}

// Refuses a plan the workspace can't buy.
std::optional<Reply> check_plan(const Billing& b, const std::optional<Plan>& plan) {
  // An unknown plan id and a withdrawn plan give the same refusal.
  if (!plan || !plan->for_sale) return fail(400, "PLAN_NOT_FOR_SALE", "this plan isn't for sale");
  if (!plan->fits(b.me.org_type)) {
    return fail(400, "PLAN_NOT_FOR_ORGANIZATION", "this plan isn't for this kind of workspace");
  }
  return std::nullopt;
}

Json pending_order(const Services& svc, const std::optional<Checkout>& order) {
  // JSON null when nothing is pending. Otherwise the target of a seats order is turned back into
  // the number it was stored as.
  if (!order) return nullptr;
  return {{"to_seats", std::stoll(order->target)},
          {"payment_link", checkout_url(svc.base_url, order->id)}};
}

Reply plans(Ctx& ctx) {
  auto conn = ctx.svc.db.connection();
  if (!conn) return internal(conn.error());
  auto all = all_plans(**conn);
  if (!all) return internal(all.error());
  // A missing query key gives an empty string, which the filters below treat as no filter.
  const auto query = [&](const char* key) {
    auto it = ctx.req.query.find(key);
    return it == ctx.req.query.end() ? std::string() : it->second;
  };
  // country only defaults to US and is echoed back; it does not filter plans.
  const auto country = query("country").empty() ? std::string("US") : query("country");
  const auto user_type = query("user_type");
  const auto cycle = query("billing_cycle");
  Json out = Json::array();
  for (const auto& plan : *all) {
    // Plans not for sale are never listed, and billing_cycle must match exactly, for example
    // "YEARLY".
    if (!plan.for_sale || (!cycle.empty() && plan.billing_cycle != cycle)) continue;
    // user_type must equal one of the strings in the plan's user_types array.
    if (!user_type.empty() && std::find(plan.user_types.begin(), plan.user_types.end(),
                                        Json(user_type)) == plan.user_types.end()) {
      continue;
    }
    out.push_back(plan_json(plan));
  }
  return ok(Json{{"plans", out}, {"country", country}});
}

Reply summary(Ctx& ctx) {
  // Runs in a write because a finished period may be rolled over here.
  return settle(ctx.svc.db.write([&](db::Connection& c) -> Reply {
    Billing b;
    if (auto refusal = load(ctx, c, b, false)) return *refusal;
    if (b.sub && period_over(*b.sub)) {
      // After a roll the state is loaded again, so the reply shows the new period and any applied
      // schedule.
      if (auto rolled = roll_period(c, *b.sub); !rolled) return internal(rolled.error());
      if (auto refusal = load(ctx, c, b, false)) return *refusal;
    }
    auto order = open_order(c, b.me.org_id, "seats");
    if (!order) return internal(order.error());
    // seats_free is 0 while the plan isn't running. max clamps it, so 5 paid and 7 used gives 0
    // rather than -2.
    const bool running = b.sub && b.sub->running();
    return ok(
        Json{{"enabled", true},
             {"can_manage", manages_billing(b.me)},
             {"organization_type", b.me.org_type},
             {"seats_used", b.seats.used},
             // Counted against a scheduled decrease too, as invites are.
             {"seats_free", running ? std::max<std::int64_t>(0, b.seats.paid - b.seats.used) : 0},
             {"subscription", b.sub ? subscription_json(*b.sub) : Json(nullptr)},
             {"pending_order", pending_order(ctx.svc, *order)}});
  }));
}

Reply checkout(Ctx& ctx) {
  BodyReader in(ctx.req);
  const auto plan_id = in.text("plan_id");
  const auto seats_asked = in.maybe_integer("seats");
  const auto country = in.maybe_text("country").value_or("US");
  if (in.failed()) return in.problem();
  // The country must be exactly two uppercase ASCII letters, so "us" and "USA" are refused before
  // any database work.
  if (country.size() != 2 || !std::isupper(static_cast<unsigned char>(country[0])) ||
      !std::isupper(static_cast<unsigned char>(country[1]))) {
    return bad_body("country must be a two-letter code such as US");
  }
  return settle(ctx.svc.db.write([&](db::Connection& c) -> Reply {
    Billing b;
    if (auto refusal = load(ctx, c, b, true)) return *refusal;
    // A running plan blocks a new purchase. A pending or ended subscription may be replaced.
    if (b.sub && b.sub->running()) {
      return fail(409, "ALREADY_SUBSCRIBED", "this workspace already has a plan");
    }
    auto plan = find_plan(c, plan_id);
    if (!plan) return internal(plan.error());
    if (auto refusal = check_plan(b, *plan)) return *refusal;
    // When seats are not given, an individual gets 1 and a team gets its used count but at least
    // 1: 0 used gives 1, 4 used gives 4.
    const auto seats = seats_asked.value_or(
        b.me.org_type == "INDIVIDUAL" ? 1 : std::max<std::int64_t>(1, b.seats.used));
    if (auto refusal = check_seats(b, seats)) return *refusal;
    // An earlier unpaid checkout gives way to this one.
    auto dropped = db::run(c,
                           "UPDATE subscriptions SET status = 'EXPIRED' WHERE org_id = ?1 AND "
                           "status = 'PENDING'",
                           b.me.org_id);
    if (!dropped) return internal(dropped.error());
    auto closed = db::run(c,
                          "UPDATE checkouts SET status = 'cancelled' WHERE org_id = ?1 AND "
                          "kind = 'subscription' AND status = 'open'",
                          b.me.org_id);
    if (!closed) return internal(closed.error());
    const auto sub_id = new_id();
    // The new subscription is PENDING, with the plan's price and currency captured; pay_checkout
    // activates it.
    auto made = db::run(c,
                        "INSERT INTO subscriptions (id, org_id, plan_id, status, seats, "
                        "amount_per_seat, currency, country, created_at) "
                        "VALUES (?1, ?2, ?3, 'PENDING', ?4, ?5, ?6, ?7, ?8)",
                        sub_id, b.me.org_id, (*plan)->id, seats, (*plan)->amount, (*plan)->currency,
                        country, now_ms());
    if (!made) return internal(made.error());
    // The amount is price times seats, for example 1200 × 4 = 4800. target is the plan id.
    auto id = open_checkout(c, b.me.org_id, "subscription", sub_id, (*plan)->id,
                            (*plan)->amount * seats, (*plan)->currency);
    if (!id) return internal(id.error());
    return ok(
        Json{{"checkout_url", checkout_url(ctx.svc.base_url, *id)}, {"subscription_id", sub_id}},
        201);
  }));
}

// charge_now is 0 unless the change takes effect now. next_billing_date is null when the
// subscription has no period end.
Json preview_json(const Subscription& sub, bool now, std::int64_t charge, std::int64_t next_bill) {
  return {{"effective", now ? "now" : "next_billing_date"},
          {"charge_now", now ? charge : 0},
          {"next_bill_amount", next_bill},
          {"currency", sub.currency},
          {"next_billing_date",
           sub.current_period_end ? Json(iso_time(*sub.current_period_end)) : Json(nullptr)}};
}

// Validates a seat change and fills the preview; shared by preview and change.
std::optional<Reply> seat_change(Ctx& ctx, db::Connection& c, Billing& b, std::int64_t& seats,
                                 Json& preview) {
  // The body is read before loading, so a malformed body is refused before membership is checked.
  BodyReader in(ctx.req);
  seats = in.integer("seats");
  if (in.failed()) return in.problem();
  if (auto refusal = load_running(ctx, c, b)) return refusal;
  // A personal workspace can't change seats at all, even to 1.
  if (b.me.org_type == "INDIVIDUAL") {
    return fail(400, "INDIVIDUAL_ONE_SEAT", "a personal workspace has exactly one seat");
  }
  if (auto refusal = check_seats(b, seats)) return refusal;
  if (seats == b.sub->seats)
    return fail(400, "INVALID_SEATS", "that's the number of seats you have");
  // More seats take effect now and cost a share; fewer wait for the next billing date and cost
  // nothing now.
  const bool more = seats > b.sub->seats;
  const std::int64_t days = b.sub->billing_cycle == "YEARLY" ? 365 : 30;
  // prorate receives the per-seat price and the seat difference. next_bill_amount is price times
  // the new count, for example 1000 × 6 = 6000.
  preview = preview_json(*b.sub, more,
                         prorate(*b.sub, b.sub->amount_per_seat, seats - b.sub->seats, days),
                         b.sub->amount_per_seat * seats);
  return std::nullopt;
}

Reply preview_seats(Ctx& ctx) {
  // A preview reads through a plain connection, so nothing is written or scheduled.
  auto conn = ctx.svc.db.connection();
  if (!conn) return internal(conn.error());
  Billing b;
  std::int64_t seats = 0;
  Json preview;
  if (auto refusal = seat_change(ctx, **conn, b, seats, preview)) return *refusal;
  return ok(preview);
}

Reply change_seats(Ctx& ctx) {
  return settle(ctx.svc.db.write([&](db::Connection& c) -> Reply {
    Billing b;
    std::int64_t seats = 0;
    Json preview;
    if (auto refusal = seat_change(ctx, c, b, seats, preview)) return *refusal;
    auto order = open_order(c, b.me.org_id, "seats");
    if (!order) return internal(order.error());
    // Only one open seat order is allowed at a time; an unpaid one must be paid or cancelled
    // first.
    if (*order) return fail(409, "CHANGE_PENDING", "a seat change is already waiting for payment");
    if (seats < b.sub->seats) {
      // A decrease is stored as scheduled_seats with no checkout. A later paid increase clears it.
      auto scheduled = db::run(c, "UPDATE subscriptions SET scheduled_seats = ?1 WHERE id = ?2",
                               seats, b.sub->id);
      if (!scheduled) return internal(scheduled.error());
      return ok(Json{{"order", {{"status", "SCHEDULED"}, {"to_seats", seats}}},
                     {"payment_link", nullptr}});
    }
    // The checkout charges the preview's charge_now. The seat count is stored as text in target,
    // which pay_checkout parses back.
    auto id = open_checkout(c, b.me.org_id, "seats", b.sub->id, std::to_string(seats),
                            preview["charge_now"].get<std::int64_t>(), b.sub->currency);
    if (!id) return internal(id.error());
    return ok(Json{{"order", {{"status", "PENDING"}, {"to_seats", seats}}},
                   {"payment_link", checkout_url(ctx.svc.base_url, *id)}});
  }));
}

// Validates a plan change and fills the preview; shared by preview and change.
std::optional<Reply> plan_change(Ctx& ctx, db::Connection& c, Billing& b, std::optional<Plan>& plan,
                                 Json& preview) {
  BodyReader in(ctx.req);
  const auto plan_id = in.text("plan_id");
  if (in.failed()) return in.problem();
  if (auto refusal = load_running(ctx, c, b)) return refusal;
  // Comparing the ids first refuses the current plan without looking it up.
  if (plan_id == b.sub->plan_id) return fail(409, "SAME_PLAN", "this is already your plan");
  auto found = find_plan(c, plan_id);
  if (!found) return internal(found.error());
  plan = std::move(*found);
  if (auto refusal = check_plan(b, plan)) return refusal;
  // The old plan's period comes from the subscription's cycle, while the new plan's comes from
  // period_days().
  const std::int64_t old_days = b.sub->billing_cycle == "YEARLY" ? 365 : 30;
  // Per-day prices are compared so monthly and yearly plans weigh alike; dearer plans start now
  // and cost the difference over the old period, in whole cents, for the time left of it.
  const bool upgrade =
      dearer_per_day(b.sub->amount_per_seat, old_days, plan->amount, plan->period_days());
  // Example: moving from 3000 a month to 30000 a year gives (30000·30 − 3000·365) / 365 = −534.2,
  // which rounds to −534. 3000·365 is more than 30000·30, so the old plan is dearer per day, the
  // change isn't an upgrade, and it is scheduled.
  const auto delta =
      per_seat_difference(b.sub->amount_per_seat, old_days, plan->amount, plan->period_days());
  // next_bill_amount is the new price times the current seats.
  preview = preview_json(*b.sub, upgrade, prorate(*b.sub, delta, b.sub->seats, old_days),
                         plan->amount * b.sub->seats);
  return std::nullopt;
}

Reply preview_plan(Ctx& ctx) {
  auto conn = ctx.svc.db.connection();
  if (!conn) return internal(conn.error());
  Billing b;
  std::optional<Plan> plan;
  Json preview;
  // Same validation and preview as change_plan, without a transaction or any write.
  if (auto refusal = plan_change(ctx, **conn, b, plan, preview)) return *refusal;
  return ok(preview);
}

Reply change_plan(Ctx& ctx) {
  return settle(ctx.svc.db.write([&](db::Connection& c) -> Reply {
    Billing b;
    std::optional<Plan> plan;
    Json preview;
    if (auto refusal = plan_change(ctx, c, b, plan, preview)) return *refusal;
    auto order = open_order(c, b.me.org_id, "plan");
    if (!order) return internal(order.error());
    // Only one open plan order is allowed at a time.
    if (*order) return fail(409, "CHANGE_PENDING", "a plan change is already waiting for payment");
    // A cheaper or equally priced plan is stored as scheduled_plan_id and charged nothing now.
    if (preview["effective"] != "now") {
      auto scheduled = db::run(c, "UPDATE subscriptions SET scheduled_plan_id = ?1 WHERE id = ?2",
                               plan->id, b.sub->id);
      if (!scheduled) return internal(scheduled.error());
      return ok(Json{{"effective", "next_billing_date"}, {"payment_link", nullptr}});
    }
    // The plan id goes into target, and pay_checkout looks it up again when the checkout is paid.
    auto id = open_checkout(c, b.me.org_id, "plan", b.sub->id, plan->id,
                            preview["charge_now"].get<std::int64_t>(), b.sub->currency);
    if (!id) return internal(id.error());
    return ok(Json{{"effective", "now"}, {"payment_link", checkout_url(ctx.svc.base_url, *id)}});
  }));
}

Reply set_cancelled(Ctx& ctx, bool cancelled) {
  return settle(ctx.svc.db.write([&](db::Connection& c) -> Reply {
    Billing b;
    if (auto refusal = load_running(ctx, c, b)) return *refusal;
    // Only the cancel_at_period_end flag changes; the subscription keeps running until its period
    // ends.
    auto changed = db::run(c, "UPDATE subscriptions SET cancel_at_period_end = ?1 WHERE id = ?2",
                           cancelled, b.sub->id);
    if (!changed) return internal(changed.error());
    // The loaded copy is updated as well, so the reply shows the new flag without reading the row
    // again.
    b.sub->cancel_at_period_end = cancelled;
    return ok(subscription_json(*b.sub));
  }));
}

Reply cancel(Ctx& ctx) {
  return set_cancelled(ctx, true);
}
Reply resume(Ctx& ctx) {
  return set_cancelled(ctx, false);
}

Reply portal(Ctx& ctx) {
  BodyReader in(ctx.req, true);
  (void)in.maybe_text("return_url");
  if (in.failed()) return in.problem();
  return settle(ctx.svc.db.write([&](db::Connection& c) -> Reply {
    Billing b;
    if (auto refusal = load(ctx, c, b, true)) return *refusal;
    if (!b.sub) return fail(409, "NO_SUBSCRIPTION", "this workspace has no plan yet");
    // Only the hash of the token is stored. The raw token appears only in the returned address and
    // expires after one hour (60·60·1000 ms).
    const auto token = new_token();
    auto stored = db::run(c,
                          "INSERT INTO portal_sessions (token_hash, org_id, expires_at) "
                          "VALUES (?1, ?2, ?3)",
                          sha256_hex(token), b.me.org_id, now_ms() + 60LL * 60 * 1000);
    if (!stored) return internal(stored.error());
    return ok(Json{{"url", ctx.svc.base_url + "/pay/portal/" + token}});
  }));
}

Reply payments(Ctx& ctx) {
  auto conn = ctx.svc.db.connection();
  if (!conn) return internal(conn.error());
  Billing b;
  if (auto refusal = load(ctx, **conn, b, true)) return *refusal;
  // limit defaults to 24 within 0–100, and offset to 0 within 0–1000000; an invalid value makes
  // the call return empty.
  const auto limit = whole_number(ctx.req, "limit", 24, 0, 100);
  const auto offset = whole_number(ctx.req, "offset", 0, 0, 1000000);
  if (!limit || !offset) {
    return fail(400, "INVALID_REQUEST",
                "limit must be a whole number from 0 to 100 and offset one from 0 to 1000000");
  }
  auto rows = db::all(
      **conn,
      "SELECT id, status, amount, currency, tax, paid_at, created_at FROM payments WHERE "
      "org_id = ?1 ORDER BY created_at DESC, rowid DESC LIMIT ?2 OFFSET ?3",
      [&](const db::Statement& s) {
        const auto paid = s.maybe_integer(5);
        return Json{{"id", s.text(0)},
                    {"status", s.text(1)},
                    {"amount", s.integer(2)},
                    {"currency", s.text(3)},
                    {"tax", s.maybe_integer(4) ? Json(*s.maybe_integer(4)) : Json(nullptr)},
                    {"paid_at", paid ? Json(iso_time(*paid)) : Json(nullptr)},
                    {"created_at", iso_time(s.integer(6))},
                    {"error_message", nullptr},
                    {"invoice_url", ctx.svc.base_url + "/pay/invoices/" + s.text(0)}};
      },
      b.me.org_id, *limit, *offset);
  if (!rows) return internal(rows.error());
  // total counts all of the workspace's payments, whatever the limit and offset.
  auto total = db::scalar(**conn, "SELECT COUNT(*) FROM payments WHERE org_id = ?1", b.me.org_id);
  if (!total) return internal(total.error());
  return ok(Json{{"payments", *rows}, {"total", *total}});
}

Reply top_ups(Ctx& ctx) {
  auto conn = ctx.svc.db.connection();
  if (!conn) return internal(conn.error());
  Billing b;
  // Not a manager check, so any member may list packs and past top-ups.
  if (auto refusal = load(ctx, **conn, b, false)) return *refusal;
  auto bought = db::all(
      **conn,
      "SELECT id, pack_id, credit_percent, created_at FROM top_ups WHERE org_id = ?1 "
      "ORDER BY created_at DESC",
      [](const db::Statement& s) {
        return Json{{"id", s.text(0)},
                    {"pack_id", s.text(1)},
                    {"credit_percent", s.integer(2)},
                    {"created_at", iso_time(s.integer(3))}};
      },
      b.me.org_id);
  if (!bought) return internal(bought.error());
  Json packs = Json::array();
  for (const auto& pack : top_up_packs()) packs.push_back(pack_json(pack));
  return ok(Json{{"packs", packs}, {"top_ups", *bought}});
}

Reply buy_top_up(Ctx& ctx) {
  BodyReader in(ctx.req);
  const auto pack_id = in.text("pack_id");
  if (in.failed()) return in.problem();
  // The pack is checked before the transaction, so an unknown id is refused without touching the
  // database.
  const auto* pack = find_pack(pack_id);
  if (pack == nullptr) return fail(400, "UNKNOWN_TOP_UP_PACK", "there's no top-up pack " + pack_id);
  return settle(ctx.svc.db.write([&](db::Connection& c) -> Reply {
    Billing b;
    if (auto refusal = load_running(ctx, c, b)) return *refusal;
    // A top-up checkout has no subscription id, but it still requires a running subscription
    // through load_running.
    auto id = open_checkout(c, b.me.org_id, "top_up", std::nullopt, pack->id, pack->price_cents,
                            pack->currency);
    if (!id) return internal(id.error());
    return ok(Json{{"checkout_url", checkout_url(ctx.svc.base_url, *id)}}, 201);
  }));
}

}  // namespace

std::vector<Route> routes() {
  constexpr auto kUser = Access::kUser;
  // Only the plan list is public; every workspace route requires a signed-in user.
  return {
      {Method::kGet, "/api/v1/plans", Access::kPublic, plans},
      {Method::kGet, "/api/v1/organizations/{org}/billing", kUser, summary},
      {Method::kPost, "/api/v1/organizations/{org}/billing/checkout", kUser, checkout},
      {Method::kPost, "/api/v1/organizations/{org}/billing/seats/preview", kUser, preview_seats},
      {Method::kPost, "/api/v1/organizations/{org}/billing/seats", kUser, change_seats},
      {Method::kPost, "/api/v1/organizations/{org}/billing/plan/preview", kUser, preview_plan},
      {Method::kPost, "/api/v1/organizations/{org}/billing/plan", kUser, change_plan},
      {Method::kPost, "/api/v1/organizations/{org}/billing/cancel", kUser, cancel},
      {Method::kPost, "/api/v1/organizations/{org}/billing/resume", kUser, resume},
      {Method::kPost, "/api/v1/organizations/{org}/billing/portal", kUser, portal},
      {Method::kGet, "/api/v1/organizations/{org}/billing/top-ups", kUser, top_ups},
      {Method::kPost, "/api/v1/organizations/{org}/billing/top-ups", kUser, buy_top_up},
      {Method::kGet, "/api/v1/organizations/{org}/billing/payments", kUser, payments},
  };
}

}  // namespace korvi::service::billing
