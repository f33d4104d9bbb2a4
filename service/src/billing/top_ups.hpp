#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "db/sqlite.hpp"

namespace korvi::service::billing {

/// A paid top-up: when it was bought and how much of a week it adds.
struct TopUpCredit {
  std::int64_t bought_at = 0;
  std::int64_t credit_percent = 0;
};

/// Every paid top-up of a workspace, oldest first.
Result<std::vector<TopUpCredit>> top_up_credits(db::Connection& c, std::string_view org_id);

}  // namespace korvi::service::billing
