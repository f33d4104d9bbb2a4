#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/config.hpp"
#include "db/sqlite.hpp"
#include "usage/store.hpp"
#include "usage/tally.hpp"

namespace korvi::service::usage {

/// Weekly units each paid seat brings to its workspace's allowance.
inline constexpr std::int64_t kUnitsPerSeat = 200000;
/// Characters of reply text that cost one unit beyond the first.
inline constexpr std::int64_t kCharsPerUnit = 200;

/// A workspace's current week, read from its plan, settings and ledger.
struct Week {
  bool metered = false;  ///< The workspace has a running plan, whose allowance limits it.
  std::string plan_name;
  Settings settings;
  Window window;
  Tally tally;

  bool used_up() const { return metered && tally.used >= tally.capacity; }
  /// Whether `user_id` has drawn their share; a cap of 100 is the whole week and so no cap.
  bool member_used_up(const std::string& user_id) const;
};

/// Reads the week `now` falls in.
Result<Week> week_now(db::Connection& c, const Config& config, std::string_view org_id,
                      std::int64_t now);

/// What a new turn may do.
enum class Verdict { kAnswer, kCheaper, kWorkspaceUsedUp, kMemberUsedUp };

/// Decides whether `user_id` may start a turn and, when they may, records it in the ledger at the
/// most a turn can cost. Runs inside a write transaction, so turns asked for together see each
/// other's charges.
Result<Verdict> admit_turn(db::Connection& c, const Config& config, std::string_view org_id,
                           std::string_view user_id, std::string_view turn_id, std::int64_t now);

/// A refused turn's error code and the sentence people read.
struct LimitRefusal {
  std::string_view code;
  std::string_view message;
};

/// The refusal for a verdict that stops the turn.
std::optional<LimitRefusal> refusal_of(Verdict verdict);

/// What a turn costs: one unit, and one more for each started kCharsPerUnit characters of its
/// reply, at most kMostPerTurn.
std::int64_t turn_units(std::size_t reply_chars);

}  // namespace korvi::service::usage
