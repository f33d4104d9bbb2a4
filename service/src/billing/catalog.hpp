#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/sqlite.hpp"
#include "http/reply.hpp"

namespace korvi::service::billing {

/// A plan of the catalogue; prices are per seat per cycle in the currency's smallest unit.
struct Plan {
  std::string id, name, description;
  std::int64_t amount = 0;
  std::string currency, billing_cycle;
  Json user_types, features;
  std::string badge;
  std::int64_t order = 0;
  bool recommended = false;
  bool for_sale = true;

  /// Days in one billing cycle.
  std::int64_t period_days() const { return billing_cycle == "YEARLY" ? 365 : 30; }
  /// Whether a workspace of `org_type` may buy this plan.
  bool fits(std::string_view org_type) const;
};

/// A top-up pack on sale.
struct TopUpPack {
  std::string_view id;
  std::int64_t price_cents;
  std::string_view currency;
  std::int64_t credit_percent;
};

Result<std::vector<Plan>> all_plans(db::Connection& c);
Result<std::optional<Plan>> find_plan(db::Connection& c, std::string_view id);
const std::vector<TopUpPack>& top_up_packs();
const TopUpPack* find_pack(std::string_view id);

Json plan_json(const Plan& p);
Json pack_json(const TopUpPack& p);

/// An amount for people: "$49", "$12.50", or "EUR 12.50" for other currencies.
std::string money(std::int64_t amount, std::string_view currency);

}  // namespace korvi::service::billing
