#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "usage/week.hpp"

namespace korvi::service::usage {

/// One row of the ledger as the tally reads it: what one turn or computer interval drew, and
/// whether it ran on the cheaper model (which draws nothing from the week).
struct Draw {
  std::int64_t at = 0;
  std::string user_id;
  std::int64_t units = 0;
  bool cheaper = false;
  bool computer = false;  ///< A computer's running time rather than a turn.
};

/// Top-up credit bought at `at`, in per cent of a week.
struct Credit {
  std::int64_t at = 0;
  std::int64_t percent = 0;
};

/// What the ledger adds up to in the current week, in units.
struct Tally {
  std::int64_t allowance = 0;      ///< The plan's own weekly allowance.
  std::int64_t used = 0;           ///< Drawn this week, plan and credit together.
  std::int64_t capacity = 0;       ///< The allowance plus the credit there was to draw this week.
  std::int64_t credit_left = 0;    ///< Credit not drawn yet; it carries over to later weeks.
  std::int64_t computer_used = 0;  ///< The part of `used` that computers drew.
  std::map<std::string, std::int64_t> by_member;  ///< This week's draws per person.
};

/// Adds up the ledger for the week `now` falls in. Credit is drawn only once a week's allowance
/// is used up, week by week in order, and what a week leaves carries over. `draws` and `credits`
/// are oldest first and need only reach back to the week of the first credit.
Tally tally(std::int64_t allowance, const std::vector<Draw>& draws,
            const std::vector<Credit>& credits, const std::function<Window(std::int64_t)>& week,
            std::int64_t now);

/// Credit of `percent` per cent of a week, in units.
std::int64_t credit_units(std::int64_t allowance, std::int64_t percent);

/// `part` of `whole` in per cent, rounded to one decimal; 0 of nothing is 0 and more is 100.
double percent_of(std::int64_t part, std::int64_t whole);

}  // namespace korvi::service::usage
