/*
 * Decides whether a workspace's members may start turns and what a finished turn costs. week_now
 * gathers the workspace's settings, reset time zone, subscription, top-up credits and ledger
 * draws, and hands them to tally to build a Week. admit_turn reads that Week and, when a turn may
 * go on, opens a ledger row at kMostPerTurn that is settled later at the cost turn_units gives.
 * refusal_of turns the two stopping verdicts into the code and message shown to people.
 */
#include "usage/meter.hpp"

#include <algorithm>

#include "billing/subscription.hpp"
#include "billing/top_ups.hpp"

namespace korvi::service::usage {

bool Week::member_used_up(const std::string& user_id) const {
  const auto cap = settings.member_cap_percent;
  // No cap, or a cap of 100 or more, never stops a member; a cap of 0 stops every metered member
  // at once, since any draw times 100 is at least 0.
  if (!metered || !cap || *cap >= 100) return false;
  const auto it = tally.by_member.find(user_id);
  const auto drawn = it == tally.by_member.end() ? 0 : it->second;
  // Compared in whole numbers instead of dividing. With a cap of 25 and a capacity of 800000, a
  // member who drew 200000 gives 20000000 >= 20000000 and is used up.
  return drawn * 100 >= *cap * tally.capacity;
}

Result<Week> week_now(db::Connection& c, const Config& config, std::string_view org_id,
                      std::int64_t now) {
  Week w;
  auto settings = settings_of(c, org_id);
  if (!settings) return settings.error();
  w.settings = std::move(*settings);
  const auto* zone = find_zone(w.settings.reset_timezone);
  // A saved zone this system cannot find falls back to UTC rather than failing the request.
  if (zone == nullptr) zone = find_zone("UTC");
  if (zone == nullptr) return Error{"the time zone data of this system is missing"};
  const auto week = [zone](std::int64_t at) { return week_of(*zone, at); };
  w.window = week(now);
  auto sub = billing::current_subscription(c, org_id);
  if (!sub) return sub.error();
  // Only a subscription that exists and is running meters the workspace; with none, seats count as
  // one and plan_name stays empty.
  w.metered = *sub && (*sub)->running();
  if (*sub) w.plan_name = (*sub)->plan_name;
  const std::int64_t seats = *sub ? std::max<std::int64_t>(1, (*sub)->seats) : 1;
  // A positive configured allowance replaces the seat-based one; otherwise 3 seats give 600000
  // units.
  const auto allowance =
      config.usage_allowance > 0 ? config.usage_allowance : kUnitsPerSeat * seats;
  auto credits = billing::top_up_credits(c, org_id);
  if (!credits) return credits.error();
  std::vector<Credit> bought;
  // bought[0] is taken as the earliest purchase below, so this relies on top_up_credits listing
  // oldest first, the order tally also expects.
  for (const auto& k : *credits) bought.push_back({k.bought_at, k.credit_percent});
  // Weeks before the first top-up cannot change what credit is left, so the ledger is read from
  // the earlier of that week and this one.
  const auto since =
      bought.empty() ? w.window.start : std::min(w.window.start, week(bought[0].at).start);
  auto draws = draws_since(c, org_id, since);
  if (!draws) return draws.error();
  w.tally = tally(allowance, *draws, bought, week, now);
  return w;
}

Result<Verdict> admit_turn(db::Connection& c, const Config& config, std::string_view org_id,
                           std::string_view user_id, std::string_view turn_id, std::int64_t now) {
  auto week = week_now(c, config, org_id, now);
  if (!week) return week.error();
  // Unmetered workspaces are always answered and nothing is written to the ledger for them.
  if (!week->metered) return Verdict::kAnswer;
  // The member cap is checked first, so a capped member is refused even when the cheaper fallback
  // would otherwise let the turn run.
  if (week->member_used_up(std::string(user_id))) return Verdict::kMemberUsedUp;
  const bool cheaper = week->used_up();
  if (cheaper && !week->settings.cheaper_model_fallback) return Verdict::kWorkspaceUsedUp;
  // A cheaper turn is still recorded, flagged so tally leaves it out of the week's draws.
  auto opened = open_turn(c, org_id, user_id, turn_id, cheaper, now);
  if (!opened) return opened.error();
  return cheaper ? Verdict::kCheaper : Verdict::kAnswer;
}

std::optional<LimitRefusal> refusal_of(Verdict verdict) {
  switch (verdict) {
    case Verdict::kWorkspaceUsedUp:
      return LimitRefusal{"USAGE_LIMIT_REACHED",
                          "This workspace has used its usage for the week. A workspace owner or "
                          "admin can top up, or it comes back at the weekly reset."};
    case Verdict::kMemberUsedUp:
      return LimitRefusal{"MEMBER_USAGE_LIMIT_REACHED",
                          "You've used your share of this workspace's usage for the week. It comes "
                          "back at the weekly reset."};
    case Verdict::kAnswer:
    case Verdict::kCheaper:
      break;
  }
  return std::nullopt;
}

std::int64_t turn_units(std::size_t reply_chars) {
  const auto chars = static_cast<std::int64_t>(reply_chars);
  // One unit plus one per started 200 characters, rounded up: 0 characters cost 1, 200 cost 2, 201
  // cost 3, and 3801 would cost 21 but stop at 20.
  return std::min(kMostPerTurn, 1 + (chars + kCharsPerUnit - 1) / kCharsPerUnit);
}

}  // namespace korvi::service::usage
