/*
 * Gates workspace requests: standing_in supplies the caller's active role and payment state, a
 * database error becomes an internal error, a non-member gets the given outsider reply, and an
 * unpaid workspace gets PLAN_REQUIRED.
 */
#include "workspaces/member_check.hpp"

#include "workspaces/store.hpp"

namespace korvi::service::workspaces {

std::optional<Reply> refuse_unless_member(db::Connection& c, const PaymentStanding& payment,
                                          std::string_view user_id, std::string_view org_id,
                                          const Reply& outsider) {
  auto standing = standing_in(c, payment, user_id, org_id);
  if (!standing) return internal(standing.error());
  if (!standing->role) return outsider;
  if (standing->unpaid) return plan_required();
  return std::nullopt;
}

}  // namespace korvi::service::workspaces
