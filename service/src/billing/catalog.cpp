/*
 * Loads subscription plans from the plans table, holds a fixed list of top-up packs, and turns
 * both into the JSON shapes used in answers. read_plan depends on the column order of kColumns.
 * The user_types and features columns are stored as JSON text and parsed on read. money formats an
 * amount in hundredths as display text.
 */
#include "billing/catalog.hpp"

#include "db/query.hpp"

namespace korvi::service::billing {
namespace {

// With exceptions off, Json::parse gives a discarded value instead of throwing on bad text. fits
// then sees a non-array and matches nothing.
Plan read_plan(const db::Statement& s) {
  return Plan{s.text(0),
              s.text(1),
              s.text(2),
              s.integer(3),
              s.text(4),
              s.text(5),
              Json::parse(s.text(6), nullptr, false),
              Json::parse(s.text(7), nullptr, false),
              s.text(8),
              s.integer(9),
              s.boolean(10),
              s.boolean(11)};
}

constexpr std::string_view kColumns =
    "SELECT id, name, description, amount, currency, billing_cycle, user_types, features, badge, "
    "sort_order, is_recommended, for_sale FROM plans ";

}  // namespace

// An INDIVIDUAL org_type matches only INDIVIDUAL plans, and a TEAM org_type matches TEAM or
// ENTERPRISE plans. Any other org_type matches none, and non-string entries are skipped.
bool Plan::fits(std::string_view org_type) const {
  if (!user_types.is_array()) return false;
  for (const auto& t : user_types) {
    if (!t.is_string()) continue;
    const auto type = t.get<std::string>();
    if (org_type == "INDIVIDUAL" && type == "INDIVIDUAL") return true;
    if (org_type == "TEAM" && (type == "TEAM" || type == "ENTERPRISE")) return true;
  }
  return false;
}

Result<std::vector<Plan>> all_plans(db::Connection& c) {
  // Plans are ordered by sort_order, then amount, then id, so plans with equal order and price
  // still come out in a fixed sequence.
  static const std::string sql = std::string(kColumns) + "ORDER BY sort_order, amount, id";
  return db::all(c, sql, read_plan);
}

Result<std::optional<Plan>> find_plan(db::Connection& c, std::string_view id) {
  static const std::string sql = std::string(kColumns) + "WHERE id = ?1";
  return db::one(c, sql, read_plan, id);
}

const std::vector<TopUpPack>& top_up_packs() {
  // The vector is built once, so the pointers that find_pack returns into it stay valid for the
  // life of the program.
  static const std::vector<TopUpPack> packs = {
      {"top-up-25", 1500, "USD", 25},
      {"top-up-50", 2800, "USD", 50},
      {"top-up-100", 5000, "USD", 100},
  };
  return packs;
}

const TopUpPack* find_pack(std::string_view id) {
  for (const auto& pack : top_up_packs()) {
    if (pack.id == id) return &pack;
  }
  return nullptr;
}

Json plan_json(const Plan& p) {
  Json visibility = {{"order", p.order}};
  // An empty badge is sent as JSON null rather than as an empty string.
  visibility["badge"] = p.badge.empty() ? Json(nullptr) : Json(p.badge);
  return {{"id", p.id},
          {"name", p.name},
          {"description", p.description},
          {"price", {{"amount", p.amount}, {"currency", p.currency}}},
          {"billing_cycle", p.billing_cycle},
          {"user_types", p.user_types},
          {"features", p.features},
          {"visibility", visibility},
          {"is_recommended", p.recommended}};
}

Json pack_json(const TopUpPack& p) {
  return {{"id", p.id},
          {"price_cents", p.price_cents},
          {"currency", p.currency},
          {"credit_percent", p.credit_percent}};
}

// For USD, zero cents are left off: 1500 gives "$15", 2805 gives "$28.05" and 2850 gives "$28.50".
// Any other currency always shows two decimals after its code, so 1500 in EUR gives "EUR 15.00".
std::string money(std::int64_t amount, std::string_view currency) {
  const auto whole = std::to_string(amount / 100);
  const auto cents = amount % 100;
  std::string text = whole;
  if (cents != 0) text += (cents < 10 ? ".0" : ".") + std::to_string(cents);
  if (currency == "USD") return "$" + text;
  return std::string(currency) + " " + whole + "." + (cents < 10 ? "0" : "") +
         std::to_string(cents);
}

}  // namespace korvi::service::billing
