#include "billing/proration.hpp"

#include <algorithm>

namespace korvi::service::billing {
namespace {

// Seat counts times per-seat amounts times milliseconds go past 64 bits, so products are formed
// in 128 bits and only the rounded quotient comes back.
__extension__ typedef __int128 Wide;  // NOLINT(modernize-use-using): __extension__ needs typedef

std::int64_t round_half_up(Wide num, Wide den) {
  // floor((2·num + den) / (2·den)) is num/den rounded half up; integer division truncates
  // towards zero, so negative numerators step down one when the division was not exact.
  const Wide twice = 2 * num + den;
  const Wide whole = 2 * den;
  Wide q = twice / whole;
  if (twice % whole != 0 && twice < 0) --q;
  return static_cast<std::int64_t>(q);
}

}  // namespace

std::int64_t divide_rounding_half_up(std::int64_t num, std::int64_t den) {
  return round_half_up(num, den);
}

std::int64_t per_seat_difference(std::int64_t old_amount, std::int64_t old_days,
                                 std::int64_t new_amount, std::int64_t new_days) {
  // new_amount · old_days / new_days − old_amount, over the common denominator new_days.
  const Wide num = Wide{new_amount} * old_days - Wide{old_amount} * new_days;
  return round_half_up(num, new_days);
}

bool dearer_per_day(std::int64_t old_amount, std::int64_t old_days, std::int64_t new_amount,
                    std::int64_t new_days) {
  return Wide{new_amount} * old_days > Wide{old_amount} * new_days;
}

std::int64_t prorated_charge(std::int64_t per_seat_delta, std::int64_t seats, std::int64_t left_ms,
                             std::int64_t period_ms) {
  if (per_seat_delta <= 0 || seats <= 0 || left_ms <= 0 || period_ms <= 0) return 0;
  return round_half_up(Wide{per_seat_delta} * seats * std::min(left_ms, period_ms), period_ms);
}

}  // namespace korvi::service::billing
