#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "db/sqlite.hpp"
#include "http/context.hpp"
#include "http/reply.hpp"
#include "marketplace/store.hpp"

namespace korvi::service::marketplace {

/// 404 TEMPLATE_NOT_FOUND: gone, or a team template of a workspace the caller is not in.
Reply template_not_found();
/// 400 VALIDATION_ERROR with `message`.
Reply invalid(std::string_view message);

/// Whether `user_id` may see and hire `t`: official and public templates are everyone's, team
/// templates belong to the active members of their workspace.
Result<bool> may_see(db::Connection& c, std::string_view user_id, const Template& t);

/// Whether `user_id` may manage `t`: its publisher while still a member of its workspace, or that
/// workspace's owners and admins. Official templates are managed by the service's team only.
Result<bool> may_manage(db::Connection& c, std::string_view user_id, const Template& t);

/// Loads the template of the path parameter "template" when the caller may see it; otherwise
/// answers the refusal, the same for a missing template and one the caller may not see.
std::optional<Reply> load_template(Ctx& ctx, db::Connection& c, Template& out);

/// Loads a template the caller manages; NOT_TEMPLATE_MANAGER when they may only see it.
std::optional<Reply> load_managed(Ctx& ctx, db::Connection& c, Template& out);

/// The caller's role in `org_id` and the workspace's type (INDIVIDUAL or TEAM).
struct Place {
  std::string role;
  std::string org_type;
};

/// Loads the caller's place in `org_id`: "workspace not found" for outsiders and PLAN_REQUIRED
/// while the workspace waits for payment.
std::optional<Reply> load_place(Ctx& ctx, db::Connection& c, std::string_view org_id, Place& out);

/// The listing as the caller sees it: with `can_manage`, and without a source bot that is gone.
/// `full` adds the newest version's content and the version history.
Result<Json> listing_json(Ctx& ctx, db::Connection& c, const Template& t, bool full);

/// Tells the workspace's live subscribers that its crew changed.
void announce_crew(Ctx& ctx, const std::string& org_id);

}  // namespace korvi::service::marketplace
