#include "routines/interval_rules.hpp"

#include "billing/subscription.hpp"

namespace korvi::service::routines {

// On the Solo plan routines run at most every two hours, on larger plans every hour.
ScheduleRules rules_for(db::Connection& c, std::string_view org_id) {
  ScheduleRules rules;
  auto sub = billing::current_subscription(c, org_id);
  if (sub && *sub && (*sub)->plan_name == "Solo") rules.min_interval_hours = 2;
  return rules;
}

}  // namespace korvi::service::routines
