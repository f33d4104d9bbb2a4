/*
 * Permission checks and loaders shared by the marketplace handlers. Each loader returns an
 * optional Reply: empty means the output argument was filled and the handler may go on, a value is
 * the refusal to send back, so handlers chain them as "if (auto refused = ...) return". may_see
 * and may_manage ask the workspace store for the caller's active role; load_template and
 * load_managed build on them, and load_place checks membership and payment for a workspace the
 * caller names.
 */
#include "marketplace/access.hpp"

#include "agents/store.hpp"
#include "core/services.hpp"
#include "workspaces/store.hpp"

namespace korvi::service::marketplace {

Reply template_not_found() {
  return fail(404, "TEMPLATE_NOT_FOUND", "This template isn't available anymore.");
}

Reply invalid(std::string_view message) {
  return fail(400, "VALIDATION_ERROR", message);
}

Result<bool> may_see(db::Connection& c, std::string_view user_id, const Template& t) {
  // Official and public templates need no database lookup.
  if (t.source == kOfficial || t.visibility == kPublic) return true;
  // A non-public template without a workspace is seen by nobody.
  if (!t.org_id) return false;
  auto role = workspaces::active_role(c, user_id, *t.org_id);
  if (!role) return role.error();
  // Any active role, a plain member included, is enough to see it.
  return role->has_value();
}

Result<bool> may_manage(db::Connection& c, std::string_view user_id, const Template& t) {
  // Official templates and those without a workspace are never managed through this check.
  if (t.source == kOfficial || !t.org_id) return false;
  auto role = workspaces::active_role(c, user_id, *t.org_id);
  if (!role) return role.error();
  if (!*role) return false;
  // The publisher passes only while still holding an active role, because outsiders already
  // returned false above; a publisher who left the workspace loses management.
  return t.publisher_id == user_id || **role == "OWNER" || **role == "ADMIN";
}

std::optional<Reply> load_template(Ctx& ctx, db::Connection& c, Template& out) {
  auto found = find_template(c, ctx.param("template"));
  if (!found) return internal(found.error());
  // Missing and invisible templates get the same 404, so outsiders cannot tell which templates
  // exist.
  if (!*found) return template_not_found();
  auto visible = may_see(c, ctx.user().user_id, **found);
  if (!visible) return internal(visible.error());
  if (!*visible) return template_not_found();
  out = std::move(**found);
  return std::nullopt;
}

std::optional<Reply> load_managed(Ctx& ctx, db::Connection& c, Template& out) {
  // Visibility is checked first, so someone who cannot see the template gets 404, not 403.
  if (auto refused = load_template(ctx, c, out)) return refused;
  auto manager = may_manage(c, ctx.user().user_id, out);
  if (!manager) return internal(manager.error());
  if (!*manager) {
    return fail(403, "NOT_TEMPLATE_MANAGER",
                "only whoever published it, or the workspace's owner or an admin, can manage "
                "this template");
  }
  return std::nullopt;
}

std::optional<Reply> load_place(Ctx& ctx, db::Connection& c, std::string_view org_id, Place& out) {
  if (org_id.empty()) return invalid("org_id is required");
  auto standing = workspaces::standing_in(c, ctx.svc.payment, ctx.user().user_id, org_id);
  if (!standing) return internal(standing.error());
  if (!standing->role) return not_found("workspace not found");
  // Checked after membership, so only members learn that the workspace is unpaid.
  if (standing->unpaid) return workspaces::plan_required();
  auto memberships = workspaces::memberships_of(c, ctx.svc.payment, ctx.user().user_id);
  if (!memberships) return internal(memberships.error());
  out.role = *standing->role;
  // org_type is taken from the caller's membership list; if the workspace is not in it,
  // out.org_type keeps what it held.
  for (const auto& m : *memberships) {
    if (m.org_id == org_id) out.org_type = m.org_type;
  }
  return std::nullopt;
}

Result<Json> listing_json(Ctx& ctx, db::Connection& c, const Template& t, bool full) {
  Json out = template_json(t);
  auto manager = may_manage(c, ctx.user().user_id, t);
  if (!manager) return manager.error();
  out["can_manage"] = *manager;
  if (!t.source_agent_id.empty()) {
    auto bot = agents::find_agent(c, t.source_agent_id);
    if (!bot) return bot.error();
    // A source bot that was deleted is left out so the client does not point at it.
    if (!*bot) out.erase("source_agent_id");
  }
  if (full) {
    out["latest"] = content_json(t.latest);
    auto versions = versions_of(c, t.id);
    if (!versions) return versions.error();
    Json history = Json::array();
    for (const auto& v : *versions) history.push_back(version_entry_json(v));
    out["versions"] = std::move(history);
  }
  return out;
}

void announce_crew(Ctx& ctx, const std::string& org_id) {
  // The frame carries only its type; publish adds the org_id.
  ctx.svc.live.publish(org_id, {{"type", "agents_changed"}});
}

}  // namespace korvi::service::marketplace
