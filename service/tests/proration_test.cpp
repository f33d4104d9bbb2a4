// Plan and seat changes are priced in whole cents with one rounding rule, checked against exact
// fractions.
#include "billing/proration.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace korvi::service::billing {
namespace {

constexpr std::int64_t kDayMs = 24LL * 60 * 60 * 1000;

TEST(Proration, RoundsHalvesUpForEitherSign) {
  struct Case {
    std::int64_t num, den, want;
  };
  const Case cases[] = {{5, 2, 3},
                        {-5, 2, -2},
                        {7, 3, 2},
                        {-7, 3, -2},
                        {8, 3, 3},
                        {-8, 3, -3},
                        {0, 7, 0},
                        {6, 3, 2},
                        {-6, 3, -2},
                        {1, 2, 1},
                        {-1, 2, 0},
                        {-3, 2, -1},
                        {21449999, 1000, 21450}};
  for (const auto& c : cases) {
    EXPECT_EQ(divide_rounding_half_up(c.num, c.den), c.want) << c.num << " / " << c.den;
  }
}

// The defining property of "nearest, halves up": the rounded value lies in (exact − ½, exact + ½].
// With exact = num / den this is −den < 2·(rounded·den − num) ≤ den, all in integers.
void expect_nearest_half_up(std::int64_t rounded, std::int64_t num, std::int64_t den,
                            const char* what) {
  const std::int64_t twice_error = 2 * (rounded * den - num);
  EXPECT_TRUE(-den < twice_error && twice_error <= den)
      << what << ": " << rounded << " for " << num << "/" << den;
}

TEST(Proration, PlanDifferencesOfTheCatalogueAreExact) {
  struct Price {
    const char* id;
    std::int64_t amount, days;
  };
  const std::vector<Price> catalogue = {
      {"solo-monthly", 2900, 30},  {"solo-yearly", 29000, 365},    {"team-monthly", 4900, 30},
      {"team-yearly", 49000, 365}, {"business-monthly", 9900, 30}, {"business-yearly", 99000, 365},
  };
  // Business yearly to monthly: 9900 · 365 / 30 − 99000 = 21450 exactly, which floating point
  // once made 21449.99… and truncated to 21449.
  EXPECT_EQ(per_seat_difference(99000, 365, 9900, 30), 21450);
  EXPECT_EQ(per_seat_difference(4900, 30, 9900, 30), 5000);
  EXPECT_EQ(per_seat_difference(9900, 30, 4900, 30), -5000);
  EXPECT_EQ(per_seat_difference(2900, 30, 29000, 365), -516);  // 2383.56… − 2900
  for (const auto& from : catalogue) {
    for (const auto& to : catalogue) {
      const auto num = to.amount * from.days - from.amount * to.days;
      const auto delta = per_seat_difference(from.amount, from.days, to.amount, to.days);
      expect_nearest_half_up(delta, num, to.days, from.id);
      EXPECT_EQ(dearer_per_day(from.amount, from.days, to.amount, to.days), num > 0)
          << from.id << " -> " << to.id;
    }
  }
}

TEST(Proration, EveryMonthlyAndYearlyPricePairRoundsToTheNearestCent) {
  // Every monthly price up to $200 against yearly prices of ten and twelve months, both ways:
  // thousands of these pairs came out a cent short when the difference was worked out in floating
  // point and truncated.
  for (std::int64_t monthly = 1; monthly <= 20000; ++monthly) {
    for (const std::int64_t yearly : {monthly * 10, monthly * 12, monthly * 10 + 99}) {
      const auto up = per_seat_difference(yearly, 365, monthly, 30);
      expect_nearest_half_up(up, monthly * 365 - yearly * 30, 30, "yearly to monthly");
      const auto down = per_seat_difference(monthly, 30, yearly, 365);
      expect_nearest_half_up(down, yearly * 30 - monthly * 365, 365, "monthly to yearly");
      if (HasFailure()) return;
    }
  }
}

TEST(Proration, ChargesTheShareOfThePeriodLeft) {
  const std::int64_t month = 30 * kDayMs;
  const std::int64_t year = 365 * kDayMs;
  struct Case {
    const char* what;
    std::int64_t delta, seats, left, period, want;
  };
  const Case cases[] = {
      {"whole period", 21450, 3, year, year, 64350},
      {"half a period, half a cent up", 4901, 1, month / 2, month, 2451},
      {"a third, rounded down", 100, 1, month / 3, month, 33},
      {"two thirds, rounded up", 100, 2, month / 3, month, 67},
      {"period over", 4900, 2, -5, month, 0},
      {"nothing left", 4900, 2, 0, month, 0},
      {"a cheaper plan costs nothing now", -5000, 2, month, month, 0},
      {"no seats", 4900, 0, month, month, 0},
      {"more left than a period is capped at one period", 4900, 1, 2 * month, month, 4900},
      // 10,000 seats at a large difference for a whole year goes far past 64 bits on the way.
      {"large", 1'000'000'000, 10'000, year, year, 10'000'000'000'000},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(prorated_charge(c.delta, c.seats, c.left, c.period), c.want) << c.what;
  }
}

}  // namespace
}  // namespace korvi::service::billing
