#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/sqlite.hpp"
#include "usage/tally.hpp"

namespace korvi::service::usage {

/// What a turn is charged before it ends: the most one turn can cost, so turns running side by
/// side never draw more than one turn's worth past the week's end.
inline constexpr std::int64_t kMostPerTurn = 20;

/// A workspace's limit settings.
struct Settings {
  bool cheaper_model_fallback = false;
  std::optional<std::int64_t> member_cap_percent;  ///< Nothing: no cap.
  std::string reset_timezone = "UTC";              ///< The week resets on Monday 00:00 here.
};

/// The workspace's settings; the defaults until a manager saves some.
Result<Settings> settings_of(db::Connection& c, std::string_view org_id);
Result<void> save_settings(db::Connection& c, std::string_view org_id, const Settings& s);

/// What a workspace drew from `since` on, oldest first, summed per quarter hour, person and model.
Result<std::vector<Draw>> draws_since(db::Connection& c, std::string_view org_id,
                                      std::int64_t since);

/// Records a turn that started, charged kMostPerTurn until it is settled.
Result<void> open_turn(db::Connection& c, std::string_view org_id, std::string_view user_id,
                       std::string_view turn_id, bool cheaper, std::int64_t at);

/// Charges a started turn what it really cost; a turn settled before is left as it is.
Result<void> settle_turn(db::Connection& c, std::string_view turn_id, std::int64_t units);

}  // namespace korvi::service::usage
