/*
 * Shared checks for the crew handlers, built on workspaces::standing_in. Each loader looks the
 * caller up in a workspace and then does one of two things: it fills its out parameter and returns
 * nothing, or it returns the reply the handler must send at once. Handlers call a loader first and
 * go on only when it returns std::nullopt. announce and bounded_text are small helpers used after
 * and before that check.
 */
#include "crew/access.hpp"

#include "core/services.hpp"
#include "core/text.hpp"
#include "workspaces/store.hpp"

namespace korvi::service::crew {

Reply bot_not_found() {
  return fail(404, "AGENT_NOT_FOUND", "This bot isn't available anymore.");
}

std::optional<Reply> load_bot(Ctx& ctx, db::Connection& c, BotAccess& out) {
  auto bot = agents::find_agent(c, ctx.param("agent"));
  if (!bot) return internal(bot.error());
  if (!*bot) return bot_not_found();
  auto standing = workspaces::standing_in(c, ctx.svc.payment, ctx.user().user_id, (*bot)->org_id);
  if (!standing) return internal(standing.error());
  // A caller with no role gets the same 404 as a missing bot, and the unpaid check runs only after
  // membership, so a non-member never sees the plan refusal here.
  if (!standing->role) return bot_not_found();
  if (standing->unpaid) return workspaces::plan_required();
  out = BotAccess{std::move(**bot), std::move(*standing->role)};
  return std::nullopt;
}

std::optional<Reply> load_role(Ctx& ctx, db::Connection& c, std::string_view org_id,
                               std::string& role) {
  if (org_id.empty()) return bad_body("org_id is required");
  auto found = workspaces::standing_in(c, ctx.svc.payment, ctx.user().user_id, org_id);
  if (!found) return internal(found.error());
  if (!found->role) return not_found("workspace not found");
  if (found->unpaid) return workspaces::plan_required();
  role = std::move(*found->role);
  return std::nullopt;
}

std::string org_query(const Ctx& ctx) {
  const auto it = ctx.req.query.find("org_id");
  return it == ctx.req.query.end() ? std::string() : it->second;
}

void announce(Ctx& ctx, const std::string& org_id, std::string_view type) {
  ctx.svc.live.publish(org_id, {{"type", type}});
}

std::optional<std::string> bounded_text(std::string_view text, std::size_t max) {
  auto trimmed = trim(text);
  if (trimmed.empty() || utf16_length(trimmed) > max) return std::nullopt;
  return trimmed;
}

}  // namespace korvi::service::crew
