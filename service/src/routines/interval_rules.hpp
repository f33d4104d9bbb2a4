#pragma once

#include <string_view>

#include "db/sqlite.hpp"
#include "routines/schedule.hpp"

namespace korvi::service::routines {

/// How often a workspace's routines may run, from its plan.
ScheduleRules rules_for(db::Connection& c, std::string_view org_id);

}  // namespace korvi::service::routines
