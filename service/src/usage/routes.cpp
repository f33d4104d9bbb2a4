/*
 * HTTP handlers for a workspace's usage summary and its limit settings, plus the charge that
 * settles a finished turn. summary_json builds the response from week_now and adds the member
 * breakdown only for owners and admins. update_settings reads the stored settings, merges the
 * request body into a copy, saves it and answers with a fresh summary, all inside one write
 * transaction on the same connection. charge_turn replaces a turn's up-front charge with its real
 * cost once the reply is known.
 */
#include "usage/routes.hpp"

#include <algorithm>
#include <iostream>

#include "billing/catalog.hpp"
#include "core/time.hpp"
#include "http/body.hpp"
#include "usage/meter.hpp"
#include "workspaces/store.hpp"

namespace korvi::service::usage {
namespace {

using workspaces::Membership;

bool manages(const Membership& m) {
  return m.role == "OWNER" || m.role == "ADMIN";
}

// Unmetered workspaces always read OK; a metered one warns from 80 per cent of its capacity, using
// the already rounded percentage.
std::string state_of(const Week& w, double percent_used) {
  if (w.used_up()) return "EXHAUSTED";
  if (w.metered && percent_used >= 80) return "WARNING";
  return "OK";
}

Result<Json> members_json(db::Connection& c, const Membership& me, const Week& w) {
  auto members = workspaces::members_of(c, me.org_id);
  if (!members) return members.error();
  struct Row {
    Json json;
    std::int64_t units;
  };
  std::vector<Row> rows;
  for (const auto& m : *members) {
    // Inactive members are left out of the list, though their draws this week still count in the
    // workspace totals.
    if (m.status != "ACTIVE") continue;
    const auto it = w.tally.by_member.find(m.user_id);
    const auto units = it == w.tally.by_member.end() ? 0 : it->second;
    auto name = m.first_name + (m.last_name.empty() ? "" : " " + m.last_name);
    rows.push_back({Json{{"user_id", m.user_id},
                         {"name", name},
                         {"email", m.email},
                         {"percent", percent_of(units, w.tally.capacity)}},
                    units});
  }
  // Heaviest users first; stable_sort keeps members with equal units in the order members_of
  // returned them.
  std::stable_sort(rows.begin(), rows.end(),
                   [](const Row& a, const Row& b) { return a.units > b.units; });
  Json out = Json::array();
  for (auto& r : rows) out.push_back(std::move(r.json));
  return out;
}

Result<Json> summary_json(db::Connection& c, const Config& config, const Membership& me,
                          std::string_view user_id) {
  auto week = week_now(c, config, me.org_id, now_ms());
  if (!week) return week.error();
  const auto& w = *week;
  const auto& t = w.tally;
  // percent_used is measured against capacity, allowance plus credit, while budget_percent is
  // against the allowance alone. With allowance 200000, capacity 220000 and 210000 used, they read
  // 95.5 and 105.0.
  const auto percent_used = percent_of(t.used, t.capacity);
  const auto mine = t.by_member.find(std::string(user_id));
  Json packs = Json::array();
  for (const auto& pack : billing::top_up_packs()) packs.push_back(billing::pack_json(pack));
  // ai_percent is used minus the computers' part, so turns on the cheaper model count in neither
  // it nor computer_percent, because tally skips them.
  Json out = {
      {"metered", w.metered},
      {"state", state_of(w, percent_used)},
      {"percent_used", percent_used},
      {"budget_percent", percent_of(t.used, t.allowance)},
      {"credit_percent", percent_of(t.credit_left, t.allowance)},
      {"ai_percent", percent_of(t.used - t.computer_used, t.capacity)},
      {"computer_percent", percent_of(t.computer_used, t.capacity)},
      {"you_percent", percent_of(mine == t.by_member.end() ? 0 : mine->second, t.capacity)},
      {"member_cap_percent",
       w.settings.member_cap_percent ? Json(*w.settings.member_cap_percent) : Json(nullptr)},
      {"cheaper_model_fallback", w.settings.cheaper_model_fallback},
      {"on_cheaper_model", w.used_up() && w.settings.cheaper_model_fallback},
      {"resets_at", iso_time(w.window.end)},
      {"reset_timezone", w.settings.reset_timezone},
      {"can_manage", manages(me)},
      {"plan_name", w.plan_name.empty() ? Json(nullptr) : Json(w.plan_name)},
      {"top_up_packs", packs},
  };
  // Only owners and admins get the per-member breakdown.
  if (manages(me)) {
    auto members = members_json(c, me, w);
    if (!members) return members.error();
    out["members"] = std::move(*members);
  }
  return out;
}

Reply summary(Ctx& ctx) {
  auto conn = ctx.svc.db.connection();
  if (!conn) return internal(conn.error());
  Membership me;
  // load_member fills `me` and returns a reply only when the caller may not go on.
  if (auto refusal = workspaces::load_member(ctx, **conn, me)) return *refusal;
  auto out = summary_json(**conn, ctx.svc.config, me, ctx.user().user_id);
  if (!out) return internal(out.error());
  return ok(std::move(*out));
}

// Reads the settings body: both fields always, and optionally the reset's time zone.
std::optional<Reply> read_settings(const Request& req, Settings& out) {
  BodyReader in(req);
  const auto& fallback = in.raw("cheaper_model_fallback");
  const auto& cap = in.raw("member_cap_percent");
  const auto zone = in.maybe_text("reset_timezone");
  // All three fields are read before the reader's failure is checked, so any reading problem is
  // reported ahead of the field checks below.
  if (in.failed()) return in.problem();
  if (!fallback.is_boolean()) return bad_body("cheaper_model_fallback must be true or false");
  // The key must be present even when its value is null, so a body that leaves it out is refused
  // rather than clearing the cap.
  if (!in.json().contains("member_cap_percent")) {
    return bad_body("member_cap_percent is required; send null for no cap");
  }
  // Any whole number from 0 to 100 is accepted; 100 acts as no cap in member_used_up, and 0 stops
  // every member of a metered workspace.
  if (!cap.is_null() &&
      (!cap.is_number_integer() || cap.get<std::int64_t>() < 0 || cap.get<std::int64_t>() > 100)) {
    return bad_body("member_cap_percent must be a whole number from 0 to 100, or null");
  }
  out.cheaper_model_fallback = fallback.get<bool>();
  out.member_cap_percent =
      cap.is_null() ? std::nullopt : std::optional<std::int64_t>(cap.get<std::int64_t>());
  // Without reset_timezone the zone already in `out` is kept.
  if (zone) {
    if (find_zone(*zone) == nullptr) return bad_body("reset_timezone must be a time-zone name");
    out.reset_timezone = *zone;
  }
  return std::nullopt;
}

Reply update_settings(Ctx& ctx) {
  // Reading, merging and saving happen in one write transaction, so concurrent updates cannot
  // interleave between the read and the save.
  return settle(ctx.svc.db.write([&](db::Connection& c) -> Reply {
    Membership me;
    if (auto refusal = workspaces::load_member(ctx, c, me)) return *refusal;
    if (!manages(me)) return forbidden("only owners and admins can change the usage settings");
    auto current = settings_of(c, me.org_id);
    if (!current) return internal(current.error());
    // Starting from the stored settings keeps the time zone when the body leaves it out.
    Settings next = *current;
    if (auto refusal = read_settings(ctx.req, next)) return *refusal;
    if (auto saved = save_settings(c, me.org_id, next); !saved) return internal(saved.error());
    // Built on the same connection, so the reply already reflects the settings just saved.
    auto out = summary_json(c, ctx.svc.config, me, ctx.user().user_id);
    if (!out) return internal(out.error());
    return ok(std::move(*out));
  }));
}

}  // namespace

std::vector<Route> routes() {
  return {
      {Method::kGet, "/api/v1/organizations/{org}/usage", Access::kUser, summary},
      {Method::kPut, "/api/v1/organizations/{org}/usage/settings", Access::kUser, update_settings},
  };
}

void charge_turn(Services& svc, std::string_view turn_id, std::size_t reply_chars) {
  auto done = svc.db.write(
      [&](db::Connection& c) { return settle_turn(c, turn_id, turn_units(reply_chars)); });
  // When settling fails, the turn stays charged at kMostPerTurn.
  if (!done || !*done) std::cerr << "usage: turn " << turn_id << " not charged\n";
}

}  // namespace korvi::service::usage
