#pragma once

#include <optional>
#include <string_view>

#include "core/payment_standing.hpp"
#include "db/sqlite.hpp"
#include "http/reply.hpp"

namespace korvi::service::workspaces {

/// Nothing when `user_id` is an active member of `org_id` and the workspace is paid for;
/// otherwise the answer to give: `outsider` to anyone else, so outsiders learn nothing of what the
/// workspace holds, and PLAN_REQUIRED while it waits for payment.
std::optional<Reply> refuse_unless_member(db::Connection& c, const PaymentStanding& payment,
                                          std::string_view user_id, std::string_view org_id,
                                          const Reply& outsider);

}  // namespace korvi::service::workspaces
