#pragma once

#include <cstdint>
#include <string_view>

#include "core/config.hpp"
#include "db/sqlite.hpp"
#include "usage/meter.hpp"

namespace korvi::service::usage {

/// A running computer draws one unit of the week per second, so 3600 units per computer hour.
inline constexpr std::int64_t kComputerUnitsPerHour = 3600;
/// Computer hours each paid seat brings to its workspace's month.
inline constexpr std::int64_t kComputerHoursPerSeat = 40;

/// Records `seconds` of a computer running from `start_at`, as one row of the ledger.
Result<void> record_computer(db::Connection& c, std::string_view org_id, std::int64_t start_at,
                             std::int64_t seconds);

/// The computer seconds a workspace has left in the calendar month (UTC) `now` falls in; a
/// workspace without a running plan is not metered and always has some left.
Result<std::int64_t> computer_seconds_left(db::Connection& c, const Config& config,
                                           std::string_view org_id, std::int64_t now);

/// The refusal of a computer whose month's hours are used up.
LimitRefusal computer_hours_refusal();

}  // namespace korvi::service::usage
