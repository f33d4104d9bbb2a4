/*
 * Adds up the ledger for the current week with carried-over top-up credit. WeekCache turns each
 * draw's and credit's time into its week start, tally sums them per week in an ordered map, then
 * walks the weeks oldest first, adding each week's purchases and drawing only the part of its use
 * past the allowance from the running credit.
 */
#include "usage/tally.hpp"

#include <algorithm>
#include <cmath>

namespace korvi::service::usage {
namespace {

struct WeekSums {
  std::int64_t used = 0;
  std::int64_t bought = 0;
};

// Finds the week of each time, asking the zone again only when a time leaves the last week.
class WeekCache {
 public:
  explicit WeekCache(const std::function<Window(std::int64_t)>& week) : week_(week) {}
  // Draws arrive oldest first, so most calls stay inside the cached week and skip the time-zone
  // lookup.
  std::int64_t start_of(std::int64_t at) {
    if (!known_ || at < last_.start || at >= last_.end) {
      last_ = week_(at);
      known_ = true;
    }
    return last_.start;
  }

 private:
  // Holds a reference, so the function passed in must outlive the cache, as tally's parameter
  // does.
  const std::function<Window(std::int64_t)>& week_;
  Window last_;
  bool known_ = false;
};

}  // namespace

std::int64_t credit_units(std::int64_t allowance, std::int64_t percent) {
  // Truncates: with an allowance of 200000, 10 per cent is 20000 units.
  return allowance * percent / 100;
}

double percent_of(std::int64_t part, std::int64_t whole) {
  if (whole <= 0) return part > 0 ? 100.0 : 0.0;
  // Rounds to one decimal through tenths: 1 of 3 gives round(333.3) = 333, then 33.3.
  return std::round(static_cast<double>(part) * 1000.0 / static_cast<double>(whole)) / 10.0;
}

Tally tally(std::int64_t allowance, const std::vector<Draw>& draws,
            const std::vector<Credit>& credits, const std::function<Window(std::int64_t)>& week,
            std::int64_t now) {
  WeekCache cache(week);
  const auto current = week(now).start;
  Tally t;
  t.allowance = allowance;
  std::map<std::int64_t, WeekSums> weeks;
  for (const auto& d : draws) {
    // Draws at or after the current week's end are ignored, as are cheaper-model draws.
    if (d.cheaper || d.at >= week(now).end) continue;
    const auto start = cache.start_of(d.at);
    weeks[start].used += d.units;
    if (start != current) continue;
    if (d.computer) {
      t.computer_used += d.units;
    } else {
      t.by_member[d.user_id] += d.units;
    }
  }
  for (const auto& c : credits) {
    // Credits stamped after `now` do not count yet.
    if (c.at > now) continue;
    weeks[cache.start_of(c.at)].bought += credit_units(allowance, c.percent);
  }
  std::int64_t available = 0;
  for (const auto& [start, sums] : weeks) {
    if (start > current) break;
    available += sums.bought;
    // With allowance 100, 30 credit available and 120 used, the 20 over is drawn and 10 carries
    // on; overage past the credit is simply not subtracted further.
    const auto over = std::max<std::int64_t>(0, sums.used - allowance);
    if (start == current) {
      t.used = sums.used;
      t.capacity = allowance + available;
    }
    available -= std::min(available, over);
  }
  // With nothing drawn or bought this week the loop never sets capacity, so it comes from the
  // credit carried in.
  if (t.capacity == 0) t.capacity = allowance + available;
  t.credit_left = available;
  return t;
}

}  // namespace korvi::service::usage
