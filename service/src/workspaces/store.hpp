#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/payment_standing.hpp"
#include "db/sqlite.hpp"
#include "http/context.hpp"
#include "http/reply.hpp"

namespace korvi::service::workspaces {

/// The caller's membership of one workspace, with the workspace's own fields.
struct Membership {
  std::string member_id;
  std::string org_id;
  std::string org_name;
  std::string org_type;  ///< INDIVIDUAL or TEAM
  std::string role;      ///< OWNER, ADMIN or MEMBER
  std::string status;    ///< ACTIVE, SUSPENDED or PENDING_INVITE
  std::int64_t org_created_at = 0;
  bool pending_payment = true;
  std::int64_t invited_at = 0;
};

/// A member row joined with the person's account.
struct Member {
  std::string id, org_id, user_id, email, first_name, last_name, role, status;
  std::int64_t invited_at = 0;
  std::optional<std::int64_t> joined_at;
};

/// Seats of a workspace: paid for by its running subscription, and taken by members and invites.
struct Seats {
  bool running = false;
  /// The seats members and invites may fill: those paid for, or fewer when a decrease waits for
  /// the next renewal.
  std::int64_t paid = 0;
  std::int64_t used = 0;
};

/// Who gets past a workspace that waits for payment.
enum class WhileUnpaid {
  kRefuse,        ///< Nobody: the workspace opens once its plan is paid for.
  kManagersOnly,  ///< Owners and admins, who pay for it and buy its seats.
};

/// Loads the caller's active membership of the workspace named by the path parameter "org" into
/// `out`. Returns the refusal to send instead: NOT_FOUND for a workspace the caller is not an
/// active member of, so other workspaces' existence is never revealed, and PLAN_REQUIRED while
/// the workspace waits for payment unless `unpaid` lets the caller through.
std::optional<Reply> load_member(Ctx& ctx, db::Connection& c, Membership& out,
                                 WhileUnpaid unpaid = WhileUnpaid::kRefuse);

/// The role of `user_id` in `org_id` when they are an active member there, or nothing.
Result<std::optional<std::string>> active_role(db::Connection& c, std::string_view user_id,
                                               std::string_view org_id);

/// Where a person stands in a workspace, for the areas that check access by workspace id.
struct Standing {
  std::optional<std::string> role;  ///< Their role when they are an active member.
  bool unpaid = false;              ///< The workspace waits for payment and opens nothing else.
};

/// As active_role, and whether the workspace waits for payment. Areas refuse an unpaid workspace
/// with plan_required() after refusing outsiders their own way.
Result<Standing> standing_in(db::Connection& c, const PaymentStanding& payment,
                             std::string_view user_id, std::string_view org_id);

/// 402 PLAN_REQUIRED: a workspace waiting for payment opens only its billing to its managers.
Reply plan_required();

/// The people who are active members of `org_id`.
Result<std::vector<std::string>> active_member_ids(db::Connection& c, std::string_view org_id);

/// Whether `actor` may manage (suspend, remove, cancel the invite of) someone with `target` role.
bool may_manage(std::string_view actor, std::string_view target);

/// Every membership of a user, oldest workspace first.
Result<std::vector<Membership>> memberships_of(db::Connection& c, const PaymentStanding& payment,
                                               std::string_view user_id);

Result<std::optional<Member>> find_member(db::Connection& c, std::string_view org_id,
                                          std::string_view member_id);
Result<std::vector<Member>> members_of(db::Connection& c, std::string_view org_id);
Result<Seats> seats_of(db::Connection& c, const PaymentStanding& payment, std::string_view org_id);

/// The wire shapes.
Json workspace_json(const Membership& m);
Json member_json(const Member& m);
Json invite_json(const Membership& m);

}  // namespace korvi::service::workspaces
