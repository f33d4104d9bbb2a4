// The usage week without the service: how a ledger adds up to a week, where weeks begin in a
// workspace's time zone, member caps and what a turn costs.
#include <date/date.h>
#include <date/tz.h>
#include <gtest/gtest.h>

#include "usage/meter.hpp"
#include "usage/tally.hpp"
#include "usage/week.hpp"

namespace korvi::service::testing {
namespace {

using usage::Credit;
using usage::Draw;

// Milliseconds, the unit that utc(), the ledger times and week_of all use.
constexpr std::int64_t kHour = 60LL * 60 * 1000;
constexpr std::int64_t kWeek = 7LL * 24 * kHour;

// Milliseconds of a UTC date and hour.
std::int64_t utc(int y, unsigned m, unsigned d, int hour = 0, int minute = 0) {
  // utc(2026, 12, 7) is Monday 7 December at 00:00 UTC, counted in milliseconds since the Unix
  // epoch.
  const auto day = date::sys_days{date::year{y} / date::month{m} / date::day{d}};
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             (day + std::chrono::hours{hour} + std::chrono::minutes{minute}).time_since_epoch())
      .count();
}

const date::time_zone& zone(const char* name) {
  const auto* z = usage::find_zone(name);
  // A non-fatal check that names the zone when usage::find_zone does not know it.
  EXPECT_NE(z, nullptr) << name;
  return *z;
}

TEST(UsageTally, LedgersAddUpToTheWeek) {
  // Weeks here run from Monday 2026-12-07 00:00 UTC; "now" is Thursday of that week.
  const auto monday = utc(2026, 12, 7);
  // Thursday of the week starting `monday`; last_week is the Saturday before, inside the previous
  // week.
  const auto now = monday + 3LL * 24 * kHour;
  const auto last_week = monday - 2LL * 24 * kHour;
  // Draws are {time, member, units, flag}: a draw with the flag set adds nothing, as "cheaper
  // answers draw nothing" shows (90 used, not 140); credits are {time, units}.
  const struct {
    const char* what;
    std::vector<Draw> draws;
    std::vector<Credit> credits;
    std::int64_t used, capacity, credit_left;
    bool used_up;
  } cases[] = {
      {"nothing drawn", {}, {}, 0, 100, 0, false},
      {"one unit short", {{monday, "a", 99, false}}, {}, 99, 100, 0, false},
      {"exactly at the limit",
       {{monday, "a", 60, false}, {now, "b", 40, false}},
       {},
       100,
       100,
       0,
       true},
      {"one unit over", {{monday, "a", 101, false}}, {}, 101, 100, 0, true},
      {"cheaper answers draw nothing",
       {{monday, "a", 90, false}, {now, "a", 50, true}},
       {},
       90,
       100,
       0,
       false},
      {"last week is gone after the reset", {{monday - 1, "a", 100, false}}, {}, 0, 100, 0, false},
      {"credit bought this week adds to it",
       {{monday, "a", 110, false}},
       {{monday + kHour, 25}},
       110,
       125,
       15,
       false},
      {"credit unused last week carries over",
       {{last_week, "a", 80, false}},
       {{last_week, 50}},
       0,
       150,
       50,
       false},
      {"credit drawn last week is spent before this week",
       {{last_week, "a", 120, false}, {monday, "a", 100, false}},
       {{last_week, 50}},
       100,
       130,
       30,
       false},
      {"credit runs out too",
       {{last_week, "a", 120, false}, {monday, "a", 130, false}},
       {{last_week, 50}},
       130,
       130,
       0,
       true},
      {"a week overdrawn before any credit leaves later credit whole",
       {{last_week, "a", 150, false}},
       {{monday, 50}},
       0,
       150,
       50,
       false},
      {"credit bought after now is not there yet", {}, {{now + kHour, 50}}, 0, 100, 0, false},
  };
  const auto week = [](std::int64_t at) { return usage::week_of(zone("UTC"), at); };
  for (const auto& c : cases) {
    // 100 units a week before credit. For "credit drawn last week": last week drew 120 of 100,
    // taking 20 of the 50 credit, so this week has 100 + 30 = 130 with 30 left.
    const auto t = usage::tally(100, c.draws, c.credits, week, now);
    EXPECT_EQ(t.used, c.used) << c.what;
    EXPECT_EQ(t.capacity, c.capacity) << c.what;
    EXPECT_EQ(t.credit_left, c.credit_left) << c.what;
    // The cases show used_up holds once used reaches capacity: 100 of 100 and 130 of 130 are used
    // up, 99 of 100 and 110 of 125 are not.
    usage::Week w{true, "Team", {}, week(now), t};
    EXPECT_EQ(w.used_up(), c.used_up) << c.what;
  }
}

TEST(UsageTally, ComputersDrawFromTheWeekButFromNoMembersShare) {
  const auto monday = utc(2026, 12, 7);
  const auto now = monday + 3LL * 24 * kHour;
  // A fifth field set marks a computer draw, which here has no member.
  const std::vector<Draw> draws = {{monday - 1, "", 50, false, true},
                                   {monday, "a", 30, false, false},
                                   {monday + kHour, "", 60, false, true},
                                   {now, "", 15, false, true}};
  const auto week = [](std::int64_t at) { return usage::week_of(zone("UTC"), at); };
  const auto t = usage::tally(100, draws, {}, week, now);
  // 30 + 60 + 15 = 105: the draw at monday - 1 belongs to last week, and the draw exactly at `now`
  // counts.
  EXPECT_EQ(t.used, 105);
  EXPECT_EQ(t.computer_used, 75);
  EXPECT_EQ(t.by_member.size(), 1u);
  // Computer draws add to used and computer_used but to nobody in by_member.
  EXPECT_EQ(t.by_member.at("a"), 30);
}

TEST(UsageTally, WeeksResetOnMondayMidnightInTheWorkspacesZone) {
  const struct {
    const char* zone;
    std::int64_t at;
    std::int64_t start, end;
  } cases[] = {
      {"UTC", utc(2026, 12, 9, 15), utc(2026, 12, 7), utc(2026, 12, 14)},
      {"UTC", utc(2026, 12, 14), utc(2026, 12, 14), utc(2026, 12, 21)},
      {"UTC", utc(2026, 12, 14) - 1, utc(2026, 12, 7), utc(2026, 12, 14)},
      // Monday 00:00 in Kolkata is Sunday 18:30 UTC: Sunday evening UTC is already the new week.
      {"Asia/Kolkata", utc(2026, 12, 13, 18, 30), utc(2026, 12, 13, 18, 30),
       utc(2026, 12, 20, 18, 30)},
      {"Asia/Kolkata", utc(2026, 12, 13, 18, 29), utc(2026, 12, 6, 18, 30),
       utc(2026, 12, 13, 18, 30)},
      // New York springs forward on Sunday 2027-03-14: that week is an hour short.
      {"America/New_York", utc(2027, 3, 10), utc(2027, 3, 8, 5), utc(2027, 3, 15, 4)},
      {"America/New_York", utc(2027, 3, 15, 3, 59), utc(2027, 3, 8, 5), utc(2027, 3, 15, 4)},
  };
  // New York is UTC−5 before the change, so Monday 8 March starts at 05:00 UTC, and UTC−4 after,
  // so Monday 15 March starts at 04:00 UTC; 03:59 UTC on the 15th is still Sunday 23:59 there.
  for (const auto& c : cases) {
    const auto w = usage::week_of(zone(c.zone), c.at);
    EXPECT_EQ(w.start, c.start) << c.zone << " " << c.at;
    EXPECT_EQ(w.end, c.end) << c.zone << " " << c.at;
  }
  EXPECT_EQ(usage::week_of(zone("America/New_York"), utc(2027, 3, 10)).end -
                usage::week_of(zone("America/New_York"), utc(2027, 3, 10)).start,
            kWeek - kHour);
  // An unknown zone name gives nullptr rather than a fallback zone.
  EXPECT_EQ(usage::find_zone("Mars/Olympus_Mons"), nullptr);
}

TEST(UsageTally, MemberCapsStopAMemberAtTheirShare) {
  usage::Week w;
  w.metered = true;
  w.tally.allowance = 100;
  w.tally.capacity = 100;
  w.tally.by_member = {{"a", 50}, {"b", 10}};
  const struct {
    std::optional<std::int64_t> cap;
    bool a = false;
    bool b = false;
    bool nobody = false;
  } cases[] = {
      {std::nullopt, false, false, false},
      {0, true, true, true},  // a cap of 0 stops even someone who drew nothing
      {10, true, true, false},
      {50, true, false, false},
      {75, false, false, false},
      {100, false, false, false},  // the whole week is no cap at all
  };
  // A member is stopped once their draw reaches the cap percent of 100: at cap 10, a (50) and b
  // (10) are stopped and "nobody" (0) is not; at cap 50 only a is stopped.
  for (const auto& c : cases) {
    w.settings.member_cap_percent = c.cap;
    const auto cap = c.cap ? std::to_string(*c.cap) : "none";
    EXPECT_EQ(w.member_used_up("a"), c.a) << cap;
    EXPECT_EQ(w.member_used_up("b"), c.b) << cap;
    EXPECT_EQ(w.member_used_up("nobody"), c.nobody) << cap;
  }
  // An unmetered week stops no member, even with a cap of 0.
  w.metered = false;
  w.settings.member_cap_percent = 0;
  EXPECT_FALSE(w.member_used_up("a"));
}

TEST(UsageTally, ATurnCostsOneUnitAndOneMorePerStartedTwoHundredCharacters) {
  const struct {
    std::size_t chars;
    std::int64_t units;
  } cases[] = {{0, 1}, {1, 2}, {200, 2}, {201, 3}, {3800, 20}, {1000000, usage::kMostPerTurn}};
  // One unit plus one per started 200 characters: 201 gives 1 + 2 = 3 and 3800 gives 1 + 19 = 20,
  // while 1,000,000 is held at kMostPerTurn.
  for (const auto& c : cases) EXPECT_EQ(usage::turn_units(c.chars), c.units) << c.chars;
  // Percentages come rounded to one decimal; 0 of 0 is 0 and anything over a zero total is 100.
  EXPECT_EQ(usage::percent_of(1, 3), 33.3);
  EXPECT_EQ(usage::percent_of(0, 0), 0.0);
  EXPECT_EQ(usage::percent_of(5, 0), 100.0);
}

}  // namespace
}  // namespace korvi::service::testing
