#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "db/sqlite.hpp"
#include "korvi/common/result.hpp"

namespace korvi::service {

/// What the areas below billing need to know of a workspace's payment. Billing owns the
/// subscriptions and answers these; the service's start-up hands its answers to everyone else.
struct PaymentStanding {
  /// Whether the workspace is paid for at `now_ms`: a subscription runs and has not passed the
  /// end of a cancelled period.
  std::function<Result<bool>(db::Connection&, std::string_view org_id, std::int64_t now_ms)> paid;
  /// The seats members and open invites may fill: those the running subscription pays for, or
  /// fewer when a decrease is scheduled; nothing without a running subscription.
  std::function<Result<std::optional<std::int64_t>>(db::Connection&, std::string_view org_id)>
      seats;
};

}  // namespace korvi::service
