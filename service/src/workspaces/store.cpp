/*
 * Reads and checks workspace membership data. Membership rows join members with organizations and
 * give a user's view of a workspace; Member rows join members with users and describe the people
 * in one. Payment state is not stored here: fill_payment and standing_in ask the PaymentStanding
 * passed in, using the current time. load_member is the gate route handlers call before acting on
 * a workspace, and seats_of compares member rows with the seat count billing reports.
 */
#include "workspaces/store.hpp"

#include "core/services.hpp"
#include "core/time.hpp"
#include "db/query.hpp"

namespace korvi::service::workspaces {
namespace {

constexpr std::string_view kMembershipColumns =
    "SELECT m.id, o.id, o.name, o.type, m.role, m.status, o.created_at, m.invited_at "
    "FROM members m JOIN organizations o ON o.id = m.org_id ";

// Field order must follow kMembershipColumns. pending_payment starts true and is overwritten by
// fill_payment in both load_member and memberships_of.
Membership read_membership(const db::Statement& s) {
  return Membership{s.text(0), s.text(1),    s.text(2), s.text(3),   s.text(4),
                    s.text(5), s.integer(6), true,      s.integer(7)};
}

// Whether a workspace waits for payment is billing's answer, asked once per membership.
Result<bool> fill_payment(db::Connection& c, const PaymentStanding& payment, Membership& m,
                          std::int64_t now) {
  // One billing query per membership, so memberships_of makes one for each workspace the user
  // belongs to.
  auto paid = payment.paid(c, m.org_id, now);
  if (!paid) return paid.error();
  m.pending_payment = !*paid;
  return true;
}

constexpr std::string_view kMemberColumns =
    "SELECT m.id, m.org_id, m.user_id, u.email, u.first_name, u.last_name, m.role, m.status, "
    "m.invited_at, m.joined_at FROM members m JOIN users u ON u.id = m.user_id ";

// joined_at is read as optional because pending invites have none.
Member read_member(const db::Statement& s) {
  return Member{s.text(0), s.text(1), s.text(2), s.text(3),    s.text(4),
                s.text(5), s.text(6), s.text(7), s.integer(8), s.maybe_integer(9)};
}

}  // namespace

std::optional<Reply> load_member(Ctx& ctx, db::Connection& c, Membership& out, WhileUnpaid unpaid) {
  static const std::string sql =
      std::string(kMembershipColumns) + "WHERE m.user_id = ?1 AND o.id = ?2";
  auto found = db::one(c, sql, read_membership, ctx.user().user_id, ctx.param("org"));
  if (!found) return internal(found.error());
  // Non-members and members who are suspended or only invited all get the same 404.
  if (!*found || (*found)->status != "ACTIVE") return not_found("workspace not found");
  if (auto filled = fill_payment(c, ctx.svc.payment, **found, now_ms()); !filled) {
    return internal(filled.error());
  }
  if ((*found)->pending_payment) {
    const bool manager = (*found)->role == "OWNER" || (*found)->role == "ADMIN";
    // kManagersOnly lets an owner or admin into an unpaid workspace; plain members, and everyone
    // under kRefuse, get 402.
    if (unpaid == WhileUnpaid::kRefuse || !manager) return plan_required();
  }
  out = std::move(**found);
  return std::nullopt;
}

Result<std::optional<std::string>> active_role(db::Connection& c, std::string_view user_id,
                                               std::string_view org_id) {
  return db::one(
      c, "SELECT role FROM members WHERE user_id = ?1 AND org_id = ?2 AND status = 'ACTIVE'",
      [](const db::Statement& s) { return s.text(0); }, user_id, org_id);
}

Result<Standing> standing_in(db::Connection& c, const PaymentStanding& payment,
                             std::string_view user_id, std::string_view org_id) {
  auto role = active_role(c, user_id, org_id);
  if (!role) return role.error();
  Standing out{std::move(*role), false};
  // A non-member returns early without a billing query, and unpaid stays false.
  if (!out.role) return out;
  auto paid = payment.paid(c, org_id, now_ms());
  if (!paid) return paid.error();
  out.unpaid = !*paid;
  return out;
}

Reply plan_required() {
  return fail(402, "PLAN_REQUIRED", "choose a plan for this workspace first");
}

Result<std::vector<std::string>> active_member_ids(db::Connection& c, std::string_view org_id) {
  return db::all(
      c, "SELECT user_id FROM members WHERE org_id = ?1 AND status = 'ACTIVE'",
      [](const db::Statement& s) { return s.text(0); }, org_id);
}

// OWNER manages ADMIN and MEMBER but never OWNER; ADMIN manages only MEMBER; any other role
// manages nobody.
bool may_manage(std::string_view actor, std::string_view target) {
  if (actor == "OWNER") return target != "OWNER";
  if (actor == "ADMIN") return target == "MEMBER";
  return false;
}

Result<std::vector<Membership>> memberships_of(db::Connection& c, const PaymentStanding& payment,
                                               std::string_view user_id) {
  static const std::string sql =
      std::string(kMembershipColumns) + "WHERE m.user_id = ?1 ORDER BY o.created_at, o.id";
  auto all = db::all(c, sql, read_membership, user_id);
  if (!all) return all.error();
  const auto now = now_ms();
  // The same now is used for every membership, so all are judged at one instant.
  for (auto& m : *all) {
    if (auto filled = fill_payment(c, payment, m, now); !filled) return filled.error();
  }
  return all;
}

Result<std::optional<Member>> find_member(db::Connection& c, std::string_view org_id,
                                          std::string_view member_id) {
  static const std::string sql = std::string(kMemberColumns) + "WHERE m.org_id = ?1 AND m.id = ?2";
  return db::one(c, sql, read_member, org_id, member_id);
}

Result<std::vector<Member>> members_of(db::Connection& c, std::string_view org_id) {
  // Owners come first, then admins, then everyone else, each group ordered by invite time and id.
  static const std::string sql = std::string(kMemberColumns) +
                                 "WHERE m.org_id = ?1 ORDER BY CASE m.role WHEN 'OWNER' THEN 0 "
                                 "WHEN 'ADMIN' THEN 1 ELSE 2 END, m.invited_at, m.id";
  return db::all(c, sql, read_member, org_id);
}

Result<Seats> seats_of(db::Connection& c, const PaymentStanding& payment, std::string_view org_id) {
  Seats seats;
  // Counts every row whatever its status, so suspended members and open invites hold seats.
  auto used = db::scalar(c, "SELECT COUNT(*) FROM members WHERE org_id = ?1", org_id);
  if (!used) return used.error();
  seats.used = *used;
  auto paid = payment.seats(c, org_id);
  if (!paid) return paid.error();
  // running means billing reported a seat count; without one, paid is 0.
  seats.running = paid->has_value();
  seats.paid = paid->value_or(0);
  return seats;
}

Json workspace_json(const Membership& m) {
  return {{"id", m.org_id},
          {"name", m.org_name},
          {"type", m.org_type},
          {"role", m.role},
          {"status", m.status},
          {"pending_payment", m.pending_payment},
          {"created_at", iso_time(m.org_created_at)}};
}

Json member_json(const Member& m) {
  return {{"id", m.id},
          {"user_id", m.user_id},
          {"email", m.email},
          {"first_name", m.first_name},
          {"last_name", m.last_name},
          {"role", m.role},
          {"status", m.status},
          {"invited_at", iso_time(m.invited_at)},
          {"joined_at", m.joined_at ? Json(iso_time(*m.joined_at)) : Json(nullptr)}};
}

Json invite_json(const Membership& m) {
  return {{"member_id", m.member_id},
          {"organization_id", m.org_id},
          {"organization_name", m.org_name},
          {"organization_type", m.org_type},
          {"role", m.role},
          {"invited_at", iso_time(m.invited_at)}};
}

}  // namespace korvi::service::workspaces
