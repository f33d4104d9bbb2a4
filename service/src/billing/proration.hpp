#pragma once

#include <cstdint>

namespace korvi::service::billing {

/// `num / den` rounded to the nearest whole number, halves upward (towards +infinity), for any
/// sign of `num` and a positive `den`. Money is kept in whole smallest units (cents), and this is
/// the one rounding rule every charge uses.
std::int64_t divide_rounding_half_up(std::int64_t num, std::int64_t den);

/// How much more (or, when negative, less) one seat of a new price costs over the old price's
/// billing period: the new price scaled from its period to the old one, minus the old price,
/// rounded half up. Prices are per seat per period in the currency's smallest unit.
std::int64_t per_seat_difference(std::int64_t old_amount, std::int64_t old_days,
                                 std::int64_t new_amount, std::int64_t new_days);

/// Whether a new price costs more per day than the old one, compared exactly.
bool dearer_per_day(std::int64_t old_amount, std::int64_t old_days, std::int64_t new_amount,
                    std::int64_t new_days);

/// The share of `per_seat_delta` × `seats` that falls in the `left_ms` still to run of a period
/// of `period_ms`, rounded half up; nothing for a period that is over or a change that saves.
std::int64_t prorated_charge(std::int64_t per_seat_delta, std::int64_t seats, std::int64_t left_ms,
                             std::int64_t period_ms);

}  // namespace korvi::service::billing
