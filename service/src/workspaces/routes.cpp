/*
 * HTTP handlers for workspaces, their members and invites, each open to any signed-in user. Reads
 * use a plain connection; every change runs inside ctx.svc.db.write, whose result settle turns
 * into the reply. A member row's status carries it from PENDING_INVITE through ACTIVE or SUSPENDED
 * until deletion, and invites are those pending rows seen from the invitee's side. Handlers that
 * manage others load the caller's membership with load_member first, then the target with
 * load_managed, so the permission checks can compare both roles.
 */
#include "workspaces/routes.hpp"

#include <iostream>
#include <optional>

#include "auth/users.hpp"
#include "core/crypto.hpp"
#include "core/services.hpp"
#include "core/text.hpp"
#include "core/time.hpp"
#include "db/query.hpp"
#include "dev/outbox.hpp"
#include "http/body.hpp"
#include "notifications/store.hpp"
#include "workspaces/store.hpp"

namespace korvi::service::workspaces {
namespace {

Reply list(Ctx& ctx) {
  auto conn = ctx.svc.db.connection();
  if (!conn) return internal(conn.error());
  auto all = memberships_of(**conn, ctx.svc.payment, ctx.user().user_id);
  if (!all) return internal(all.error());
  Json out = Json::array();
  for (const auto& m : *all) {
    // Suspended memberships are still listed; only pending invites are left out, since invites()
    // returns those.
    if (m.status != "PENDING_INVITE") out.push_back(workspace_json(m));
  }
  return ok(out);
}

Reply create(Ctx& ctx) {
  BodyReader in(ctx.req);
  const auto name = trim(in.text("name"));
  const auto type = in.text("type");
  if (in.failed()) return in.problem();
  // Length is counted in UTF-16 units after trimming, so "  a " is too short and an emoji counts
  // as two units.
  if (utf16_length(name) < 2 || utf16_length(name) > 255) {
    return fail(400, "INVALID_REQUEST", "the workspace name needs 2 to 255 characters");
  }
  if (type != "INDIVIDUAL" && type != "TEAM") return bad_body("type must be INDIVIDUAL or TEAM");
  // Both inserts share one write callback, and each failure returns at once with an internal
  // error.
  return settle(ctx.svc.db.write([&](db::Connection& c) -> Reply {
    const auto now = now_ms();
    const auto org_id = new_id();
    auto made =
        db::run(c, "INSERT INTO organizations (id, name, type, created_at) VALUES (?1, ?2, ?3, ?4)",
                org_id, name, type, now);
    if (!made) return internal(made.error());
    const auto member_id = new_id();
    auto owner = db::run(c,
                         "INSERT INTO members (id, org_id, user_id, role, status, invited_at, "
                         "joined_at) VALUES (?1, ?2, ?3, 'OWNER', 'ACTIVE', ?4, ?4)",
                         member_id, org_id, ctx.user().user_id, now);
    if (!owner) return internal(owner.error());
    // The reply is built from the values just stored rather than re-read. pending_payment is set
    // true without asking billing, so a new workspace is reported as awaiting a plan.
    return ok(workspace_json({member_id, org_id, name, type, "OWNER", "ACTIVE", now, true, now}),
              201);
  }));
}

Reply detail(Ctx& ctx) {
  auto conn = ctx.svc.db.connection();
  if (!conn) return internal(conn.error());
  Membership me;
  if (auto refusal = load_member(ctx, **conn, me)) return *refusal;
  auto members = members_of(**conn, me.org_id);
  if (!members) return internal(members.error());
  Json out = workspace_json(me);
  out["members"] = Json::array();
  for (const auto& m : *members) out["members"].push_back(member_json(m));
  return ok(out);
}

Reply add_member(Ctx& ctx) {
  BodyReader in(ctx.req);
  const auto email = auth::normalise_email(in.text("email"));
  const auto role = in.maybe_text("role").value_or("MEMBER");
  if (in.failed()) return in.problem();
  if (role != "MEMBER" && role != "ADMIN") return bad_body("role must be MEMBER or ADMIN");
  if (!acceptable_email(email)) return bad_body("a valid email is required");
  std::optional<notifications::NewNotification> note;
  auto reply = settle(ctx.svc.db.write([&](db::Connection& c) -> Reply {
    Membership me;
    // Managers of an unpaid workspace are told it has no seat to give yet.
    if (auto refusal = load_member(ctx, c, me, WhileUnpaid::kManagersOnly)) return *refusal;
    // Personal workspaces never take members, whatever the caller's role.
    if (me.org_type != "TEAM") {
      return fail(400, "INVALID_REQUEST", "a personal workspace can't have other members");
    }
    if (me.role == "MEMBER") return forbidden("only owners and admins can invite people");
    if (role == "ADMIN" && me.role != "OWNER") return forbidden("only the owner can invite admins");
    auto invitee = auth::find_by_email(c, email);
    if (!invitee) return internal(invitee.error());
    // An unknown, unverified or deleted account all get the same 404.
    if (!*invitee || !(*invitee)->verified || (*invitee)->deleted_at) {
      return not_found("there's no Korvi account for this email yet");
    }
    // Counts rows of any status, so an open invite or a suspended member blocks a second invite
    // just as an active member does.
    auto already = db::scalar(c, "SELECT COUNT(*) FROM members WHERE org_id = ?1 AND user_id = ?2",
                              me.org_id, (*invitee)->id);
    if (!already) return internal(already.error());
    if (*already > 0) return fail(409, "CONFLICT", "this person is already a member or invited");
    auto seats = seats_of(c, ctx.svc.payment, me.org_id);
    if (!seats) return internal(seats.error());
    // used counts every member row, the owner and open invites included. With 3 paid seats and an
    // owner plus two others, used is 3 and the invite is refused; with no running subscription,
    // every invite is refused.
    if (!seats->running || seats->used >= seats->paid) {
      return fail(409, "NO_FREE_SEAT", "every seat is taken; buy a seat to invite someone");
    }
    const auto member_id = new_id();
    auto made = db::run(c,
                        "INSERT INTO members (id, org_id, user_id, role, status, invited_at) "
                        "VALUES (?1, ?2, ?3, ?4, 'PENDING_INVITE', ?5)",
                        member_id, me.org_id, (*invitee)->id, role, now_ms());
    if (!made) return internal(made.error());
    // The mail is queued on the same connection as the insert; if queueing fails, the handler
    // answers 500.
    auto mailed =
        dev::queue_mail(c, email, "You're invited to " + me.org_name + " on Korvi",
                        ctx.user().email + " invited you to join " + me.org_name +
                            " on Korvi. Open Korvi and find the invite in Settings → Workspaces.");
    if (!mailed) return fail(500, "INTERNAL_ERROR", "failed to queue the invite email");
    auto member = find_member(c, me.org_id, member_id);
    if (!member || !*member) return internal(Error{"the new member vanished"});
    // The notice is only prepared here. It is sent after the write callback returns, outside the
    // database work.
    note = notifications::NewNotification{
        .user_id = (*invitee)->id,
        .kind = notifications::kInvite,
        .title = "You're invited to " + me.org_name,
        .body = ctx.user().email + " invited you to join " + me.org_name + ".",
        .agent_id = "",
        .org_id = me.org_id,
        .data = {{"screen", "invites"}, {"org_id", me.org_id}},
        .setting = "",
    };
    return ok(member_json(**member), 201);
  }));
  // Told only once the invite is stored; a notice that fails must not undo the invite.
  if (note) {
    if (auto made = notifications::notify(ctx.svc, std::move(*note)); !made)
      std::cerr << "workspaces: invite notice not created: " << made.error().message << "\n";
  }
  return reply;
}

// Loads the member named in the path and checks the caller may manage them; returns the refusal.
std::optional<Reply> load_managed(Ctx& ctx, db::Connection& c, const Membership& me,
                                  Member& target) {
  // The target is looked up only within the caller's workspace, so a member id from another
  // workspace gets a 404.
  auto found = find_member(c, me.org_id, ctx.param("member"));
  if (!found) return internal(found.error());
  if (!*found) return not_found("member not found");
  target = std::move(**found);
  if (me.org_type != "TEAM") {
    return fail(400, "INVALID_REQUEST", "a personal workspace has no members to manage");
  }
  // Checked before may_manage so that self-changes get their own message; otherwise an owner,
  // admin or member editing their own row would get the generic refusal.
  if (target.id == me.member_id) return forbidden("you can't change your own membership");
  // may_manage lets an owner act on anyone but an owner, and an admin only on plain members.
  if (!may_manage(me.role, target.role)) return forbidden("you can't manage this member");
  return std::nullopt;
}

Reply change_role(Ctx& ctx) {
  BodyReader in(ctx.req);
  const auto role = in.text("role");
  if (in.failed()) return in.problem();
  if (role != "MEMBER" && role != "ADMIN") return bad_body("role must be MEMBER or ADMIN");
  return settle(ctx.svc.db.write([&](db::Connection& c) -> Reply {
    Membership me;
    if (auto refusal = load_member(ctx, c, me)) return *refusal;
    Member target;
    if (auto refusal = load_managed(ctx, c, me, target)) return *refusal;
    // Admins pass load_managed for plain members, so this extra check keeps role changes with the
    // owner. Because owners can't manage owners, the OWNER role is never given or taken here.
    if (me.role != "OWNER") return forbidden("only the owner can change roles");
    if (target.status == "PENDING_INVITE") {
      return fail(409, "CONFLICT", "an open invite's role can't be changed");
    }
    auto changed = db::run(c, "UPDATE members SET role = ?1 WHERE id = ?2", role, target.id);
    if (!changed) return internal(changed.error());
    // The in-memory copy is updated for the reply instead of re-reading the row.
    target.role = role;
    return ok(member_json(target));
  }));
}

Reply change_status(Ctx& ctx) {
  BodyReader in(ctx.req);
  const auto status = in.text("status");
  if (in.failed()) return in.problem();
  if (status != "ACTIVE" && status != "SUSPENDED")
    return bad_body("status must be ACTIVE or SUSPENDED");
  return settle(ctx.svc.db.write([&](db::Connection& c) -> Reply {
    Membership me;
    if (auto refusal = load_member(ctx, c, me)) return *refusal;
    Member target;
    if (auto refusal = load_managed(ctx, c, me, target)) return *refusal;
    // Invites have no status to toggle; remove_member withdraws them.
    if (target.status == "PENDING_INVITE") {
      return fail(409, "CONFLICT", "an open invite can only be cancelled");
    }
    // A suspended member then fails load_member's ACTIVE check and loses access, but the row still
    // holds a seat.
    auto changed = db::run(c, "UPDATE members SET status = ?1 WHERE id = ?2", status, target.id);
    if (!changed) return internal(changed.error());
    target.status = status;
    return ok(member_json(target));
  }));
}

Reply remove_member(Ctx& ctx) {
  return settle(ctx.svc.db.write([&](db::Connection& c) -> Reply {
    Membership me;
    if (auto refusal = load_member(ctx, c, me)) return *refusal;
    Member target;
    if (auto refusal = load_managed(ctx, c, me, target)) return *refusal;
    // Deletes a row of any status, so this also withdraws an open invite and frees the seat it
    // held.
    auto removed = db::run(c, "DELETE FROM members WHERE id = ?1", target.id);
    if (!removed) return internal(removed.error());
    return ok(Json{{"id", target.id}, {"removed", true}});
  }));
}

Reply invites(Ctx& ctx) {
  auto conn = ctx.svc.db.connection();
  if (!conn) return internal(conn.error());
  auto all = memberships_of(**conn, ctx.svc.payment, ctx.user().user_id);
  if (!all) return internal(all.error());
  Json out = Json::array();
  for (const auto& m : *all) {
    if (m.status == "PENDING_INVITE") out.push_back(invite_json(m));
  }
  return ok(out);
}

// The caller's own open invite named by the path, or the refusal.
std::optional<Reply> load_invite(Ctx& ctx, db::Connection& c, Membership& out) {
  // Searching only the caller's own memberships makes another user's invite id, or an already
  // accepted membership, a 404.
  auto all = memberships_of(c, ctx.svc.payment, ctx.user().user_id);
  if (!all) return internal(all.error());
  for (auto& m : *all) {
    if (m.member_id == ctx.param("member") && m.status == "PENDING_INVITE") {
      out = std::move(m);
      return std::nullopt;
    }
  }
  return not_found("invite not found");
}

Reply accept_invite(Ctx& ctx) {
  return settle(ctx.svc.db.write([&](db::Connection& c) -> Reply {
    Membership invite;
    if (auto refusal = load_invite(ctx, c, invite)) return *refusal;
    // The open invite already holds one of the seats it counts; joining is refused only when the
    // workspace holds more people than its seats, as after a decrease scheduled under it.
    auto seats = seats_of(c, ctx.svc.payment, invite.org_id);
    if (!seats) return internal(seats.error());
    // Uses > where add_member uses >=. With 3 paid seats and 3 rows including this invite, joining
    // is allowed; with 2 paid seats it is refused. Without a running subscription there is no
    // check.
    if (seats->running && seats->used > seats->paid) {
      return fail(409, "NO_FREE_SEAT", "every seat of this workspace is taken");
    }
    auto joined = db::run(c, "UPDATE members SET status = 'ACTIVE', joined_at = ?1 WHERE id = ?2",
                          now_ms(), invite.member_id);
    if (!joined) return internal(joined.error());
    // The reply comes from the membership as loaded, so it shows the invite's role and invite
    // time.
    return ok(invite_json(invite));
  }));
}

Reply decline_invite(Ctx& ctx) {
  return settle(ctx.svc.db.write([&](db::Connection& c) -> Reply {
    Membership invite;
    if (auto refusal = load_invite(ctx, c, invite)) return *refusal;
    // Deleting the row frees its seat, and because no row remains, the same person can be invited
    // again.
    auto gone = db::run(c, "DELETE FROM members WHERE id = ?1", invite.member_id);
    if (!gone) return internal(gone.error());
    return ok(Json{{"member_id", invite.member_id}, {"declined", true}});
  }));
}

}  // namespace

// Every route requires only a signed-in user; workspace-level rights are checked inside the
// handlers.
std::vector<Route> routes() {
  constexpr auto kUser = Access::kUser;
  return {
      {Method::kGet, "/api/v1/organizations", kUser, list},
      {Method::kPost, "/api/v1/organizations", kUser, create},
      {Method::kGet, "/api/v1/organizations/invites", kUser, invites},
      {Method::kPost, "/api/v1/organizations/invites/{member}/accept", kUser, accept_invite},
      {Method::kPost, "/api/v1/organizations/invites/{member}/decline", kUser, decline_invite},
      {Method::kGet, "/api/v1/organizations/{org}", kUser, detail},
      {Method::kPost, "/api/v1/organizations/{org}/members", kUser, add_member},
      {Method::kPatch, "/api/v1/organizations/{org}/members/{member}/role", kUser, change_role},
      {Method::kPatch, "/api/v1/organizations/{org}/members/{member}/status", kUser, change_status},
      {Method::kDelete, "/api/v1/organizations/{org}/members/{member}", kUser, remove_member},
  };
}

}  // namespace korvi::service::workspaces
