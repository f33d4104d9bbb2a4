// Routine schedules without the service: their checks and normalised form, and the next run in
// real time zones across daylight-saving changes, month ends and the ends of an hourly window.
#include <date/date.h>
#include <date/tz.h>
#include <gtest/gtest.h>

#include <string>

#include "routines/schedule.hpp"

namespace korvi::service::routines {
namespace {

using nlohmann::json;

// Reads "YYYY-MM-DDTHH:MM:SSZ".
std::chrono::sys_seconds at(const std::string& iso) {
  // std::stoi on fixed offsets: separators are not checked, and the seconds are read from offset
  // 17.
  const auto part = [&](std::size_t from, std::size_t length) {
    return std::stoi(iso.substr(from, length));
  };
  // The parts are not validated, so an impossible date in the input is not refused here.
  const date::year_month_day day{date::year{part(0, 4)},
                                 date::month{static_cast<unsigned>(part(5, 2))},
                                 date::day{static_cast<unsigned>(part(8, 2))}};
  // Midnight UTC of that day plus hours, minutes and seconds, giving a UTC instant in whole
  // seconds.
  return date::sys_days{day} + std::chrono::hours{part(11, 2)} + std::chrono::minutes{part(14, 2)} +
         std::chrono::seconds{part(17, 2)};
}

std::string iso(std::chrono::sys_seconds t) {
  // %F and %T print "YYYY-MM-DD" and "HH:MM:SS", the same shape at() reads, so expected values can
  // be compared as text.
  return date::format("%FT%TZ", t);
}

// Parses with empty limits, meaning no minimum interval. On a refusal the test fails and a default
// Schedule is returned.
Schedule parsed(const json& wire) {
  Schedule s;
  const auto refused = read_schedule(wire, {}, s);
  EXPECT_FALSE(refused) << wire.dump() << ": " << (refused ? refused->message : "");
  return s;
}

// The next run as an ISO text, or "never".
std::string next(const json& wire, const std::string& zone, const std::string& after) {
  // An unknown zone gives null, and "no zone" then also fails the comparison with the expected
  // time.
  const auto* tz = find_zone(zone);
  EXPECT_NE(tz, nullptr) << zone;
  if (tz == nullptr) return "no zone";
  // next_run gives a time strictly after `after`. Starting exactly at a run returns the following
  // one, as the "once" and "fall once" cases show.
  const auto when = next_run(parsed(wire), *tz, at(after));
  return when ? iso(*when) : "never";
}

// On the day a change skips local time, a time inside the gap runs at the first instant after it;
// a Lord Howe 02:15 and 02:30 both land on 15:30Z. On the day local time repeats, only the first
// occurrence runs.
TEST(RoutineSchedule, NextRunAcrossDaylightSavingChangesInRealZones) {
  const json daily_0230 = {{"frequency", "daily"}, {"time", "02:30"}};
  const json daily_0130 = {{"frequency", "daily"}, {"time", "01:30"}};
  const json daily_0215 = {{"frequency", "daily"}, {"time", "02:15"}};
  const struct {
    const char* what;
    json schedule;
    const char* zone;
    const char* after;
    const char* expected;
  } cases[] = {
      // New York skips 02:00 to 03:00 on 8 March: the skipped 02:30 runs at 03:00 EDT.
      {"NY spring gap", daily_0230, "America/New_York", "2026-03-08T05:00:00Z",
       "2026-03-08T07:00:00Z"},
      {"NY day after spring", daily_0230, "America/New_York", "2026-03-08T07:00:00Z",
       "2026-03-09T06:30:00Z"},
      // 01:30 happens twice on 1 November: it runs at the first (EDT) and not again that day.
      {"NY fall first", daily_0130, "America/New_York", "2026-11-01T04:00:00Z",
       "2026-11-01T05:30:00Z"},
      {"NY fall once", daily_0130, "America/New_York", "2026-11-01T05:30:00Z",
       "2026-11-02T06:30:00Z"},
      // London jumps from 01:00 to 02:00, so 02:30 exists and 01:30 does not.
      {"London spring 02:30", daily_0230, "Europe/London", "2026-03-29T00:00:00Z",
       "2026-03-29T01:30:00Z"},
      {"London spring gap", daily_0130, "Europe/London", "2026-03-29T00:00:00Z",
       "2026-03-29T01:00:00Z"},
      {"London fall first", daily_0130, "Europe/London", "2026-10-24T23:00:00Z",
       "2026-10-25T00:30:00Z"},
      {"London fall once", daily_0130, "Europe/London", "2026-10-25T00:30:00Z",
       "2026-10-26T01:30:00Z"},
      // Kolkata keeps +05:30 all year.
      {"Kolkata", daily_0230, "Asia/Kolkata", "2026-03-07T12:00:00Z", "2026-03-07T21:00:00Z"},
      {"Kolkata fall day", daily_0130, "Asia/Kolkata", "2026-10-24T12:00:00Z",
       "2026-10-24T20:00:00Z"},
      // Lord Howe moves by half an hour: 02:00 to 02:30 in October, 02:00 back to 01:30 in April.
      {"Lord Howe spring 02:30", daily_0230, "Australia/Lord_Howe", "2026-10-03T12:00:00Z",
       "2026-10-03T15:30:00Z"},
      {"Lord Howe spring gap", daily_0215, "Australia/Lord_Howe", "2026-10-03T12:00:00Z",
       "2026-10-03T15:30:00Z"},
      {"Lord Howe fall first", daily_0130, "Australia/Lord_Howe", "2026-04-04T12:00:00Z",
       "2026-04-04T14:30:00Z"},
      {"Lord Howe fall once", daily_0130, "Australia/Lord_Howe", "2026-04-04T14:30:00Z",
       "2026-04-05T15:00:00Z"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(next(c.schedule, c.zone, c.after), c.expected) << c.what;
  }
}

TEST(RoutineSchedule, NextRunOfMonthlyWeeklyHourlyAndOnce) {
  // Days 31 and 30 fall back to the last day of a shorter month, and -1 always means the last day.
  const json on_31st = {{"frequency", "monthly"}, {"time", "18:00"}, {"day_of_month", 31}};
  const json last_day = {{"frequency", "monthly"}, {"time", "18:00"}, {"day_of_month", -1}};
  const json on_30th = {{"frequency", "monthly"}, {"time", "18:00"}, {"day_of_month", 30}};
  // The days are given unsorted. By the range message further down (0 for Sunday), 5, 1 and 3 are
  // Friday, Monday and Wednesday.
  const json mon_wed_fri = {{"frequency", "weekly"}, {"time", "09:00"}, {"weekdays", {5, 1, 3}}};
  // The slots are 08, 11, 14 and 17. until is inclusive, so a run from 14:00 lands on 17:00, and
  // one from 17:00 moves to the next day's 08:00.
  const json every_3h = {
      {"frequency", "hourly"}, {"time", "08:00"}, {"every_hours", 3}, {"until", "17:00"}};
  // With no until, the slots are 08, 13, 18 and 23, up to the end of the day. After 23:00 the
  // count restarts at 08:00 the next day rather than continuing every 5 hours.
  const json every_5h_open = {{"frequency", "hourly"}, {"time", "08:00"}, {"every_hours", 5}};
  const json weekdays = {{"frequency", "weekdays"}, {"time", "08:00"}};
  const struct {
    const char* what;
    json schedule;
    const char* after;
    const char* expected;
  } cases[] = {
      {"31st in leap February", on_31st, "2028-02-01T00:00:00Z", "2028-02-29T18:00:00Z"},
      {"31st in plain February", on_31st, "2027-02-01T00:00:00Z", "2027-02-28T18:00:00Z"},
      {"31st in March", on_31st, "2027-03-01T00:00:00Z", "2027-03-31T18:00:00Z"},
      {"30th in February", on_30th, "2027-02-01T00:00:00Z", "2027-02-28T18:00:00Z"},
      {"last day leap", last_day, "2028-02-01T00:00:00Z", "2028-02-29T18:00:00Z"},
      {"last day plain", last_day, "2027-02-01T00:00:00Z", "2027-02-28T18:00:00Z"},
      {"last day of April", last_day, "2027-04-01T00:00:00Z", "2027-04-30T18:00:00Z"},
      {"last day just after", last_day, "2027-02-28T18:00:00Z", "2027-03-31T18:00:00Z"},
      // 16 December 2026 is a Wednesday.
      {"weekly later today", mon_wed_fri, "2026-12-16T08:59:00Z", "2026-12-16T09:00:00Z"},
      {"weekly next chosen day", mon_wed_fri, "2026-12-16T09:00:00Z", "2026-12-18T09:00:00Z"},
      {"weekly over the weekend", mon_wed_fri, "2026-12-18T10:00:00Z", "2026-12-21T09:00:00Z"},
      {"weekdays skip Saturday", weekdays, "2026-12-18T09:00:00Z", "2026-12-21T08:00:00Z"},
      {"hourly before the window", every_3h, "2026-12-16T07:00:00Z", "2026-12-16T08:00:00Z"},
      {"hourly inside", every_3h, "2026-12-16T12:00:00Z", "2026-12-16T14:00:00Z"},
      {"hourly on until", every_3h, "2026-12-16T14:00:00Z", "2026-12-16T17:00:00Z"},
      {"hourly after until", every_3h, "2026-12-16T17:00:00Z", "2026-12-17T08:00:00Z"},
      {"hourly up to 23:59", every_5h_open, "2026-12-16T18:00:00Z", "2026-12-16T23:00:00Z"},
      {"hourly next day", every_5h_open, "2026-12-16T23:00:00Z", "2026-12-17T08:00:00Z"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(next(c.schedule, "UTC", c.after), c.expected) << c.what;
  }
}

TEST(RoutineSchedule, OnceRunsOnItsDateAndNeverAfter) {
  const json once = {{"frequency", "once"}, {"time", "07:45"}, {"date", "2029-06-30"}};
  // The London date is in summer time, so 07:45 local is 06:45Z. Asked from that instant itself,
  // there is no further run.
  EXPECT_EQ(next(once, "Europe/London", "2026-12-16T00:00:00Z"), "2029-06-30T06:45:00Z");
  EXPECT_EQ(next(once, "Europe/London", "2029-06-30T06:45:00Z"), "never");
  // A once date already past before `after` never runs.
  const json past = {{"frequency", "once"}, {"time", "07:45"}, {"date", "2020-01-01"}};
  EXPECT_EQ(next(past, "UTC", "2026-12-16T00:00:00Z"), "never");
}

TEST(RoutineSchedule, RefusesBadSchedulesWithTheFirstProblem) {
  // Applies a JSON merge patch: a null value deletes the key, so the null cases test a missing
  // field, and arrays are replaced whole.
  const auto with = [](json base, const json& changes) {
    base.merge_patch(changes);
    return base;
  };
  const json daily = {{"frequency", "daily"}, {"time", "09:00"}};
  const json weekly = {{"frequency", "weekly"}, {"time", "09:00"}, {"weekdays", {1}}};
  const json monthly = {{"frequency", "monthly"}, {"time", "09:00"}, {"day_of_month", 1}};
  const json hourly = {{"frequency", "hourly"}, {"time", "08:00"}, {"every_hours", 2}};
  const json once = {{"frequency", "once"}, {"time", "09:00"}, {"date", "2027-01-01"}};
  const std::string time = "Pick a time.";
  const std::string days = "Pick each day once, from 0 for Sunday to 6 for Saturday.";
  const struct {
    json schedule;
    std::string message;
  } cases[] = {
      {json::array(), "Pick how often it runs."},
      {with(daily, {{"frequency", "yearly"}}), "Pick how often it runs."},
      {with(daily, {{"time", "24:00"}}), time},
      {with(daily, {{"time", "9:5"}}), time},
      {with(daily, {{"time", "09:60"}}), time},
      {with(daily, {{"time", "09:00:00"}}), time},
      {with(daily, {{"time", 900}}), time},
      {with(daily, {{"time", nullptr}}), time},
      {with(weekly, {{"time", "25:00"}, {"weekdays", json::array()}}), time},
      {with(weekly, {{"weekdays", json::array()}}), "Pick at least one day."},
      {with(weekly, {{"weekdays", nullptr}}), "Pick at least one day."},
      {with(weekly, {{"weekdays", {7}}}), days},
      {with(weekly, {{"weekdays", {-1}}}), days},
      {with(weekly, {{"weekdays", {1, 3, 1}}}), days},
      {with(weekly, {{"weekdays", {"1"}}}), days},
      {with(monthly, {{"day_of_month", 0}}), "Pick a day of the month."},
      {with(monthly, {{"day_of_month", 32}}), "Pick a day of the month."},
      {with(monthly, {{"day_of_month", -2}}), "Pick a day of the month."},
      {with(monthly, {{"day_of_month", nullptr}}), "Pick a day of the month."},
      {with(hourly, {{"every_hours", 0}}), "Pick every 1 to 12 hours."},
      {with(hourly, {{"every_hours", 13}}), "Pick every 1 to 12 hours."},
      {with(hourly, {{"every_hours", 1.5}}), "Pick every 1 to 12 hours."},
      {with(hourly, {{"every_hours", nullptr}}), "Pick every 1 to 12 hours."},
      {with(hourly, {{"until", "25:00"}}), "Pick when it stops each day."},
      {with(hourly, {{"until", "07:59"}}), "It has to stop after it starts."},
      {with(once, {{"date", "2027-02-29"}}), "Pick a date."},
      {with(once, {{"date", "2027-1-1"}}), "Pick a date."},
      {with(once, {{"date", nullptr}}), "Pick a date."},
  };
  // Every case must be refused with VALIDATION_ERROR and exactly the expected message.
  for (const auto& c : cases) {
    Schedule s;
    const auto refused = read_schedule(c.schedule, {}, s);
    ASSERT_TRUE(refused) << c.schedule.dump();
    EXPECT_EQ(refused->code, "VALIDATION_ERROR") << c.schedule.dump();
    EXPECT_EQ(refused->message, c.message) << c.schedule.dump();
  }
}

TEST(RoutineSchedule, IntervalsShorterThanTheWorkspaceAllowsAreRefusedByTheirOwnCode) {
  const json every = {{"frequency", "hourly"}, {"time", "08:00"}, {"every_hours", 1}};
  Schedule s;
  // Refused with its own code rather than VALIDATION_ERROR.
  const auto refused = read_schedule(every, {.min_interval_hours = 2}, s);
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->code, "ROUTINE_INTERVAL_TOO_SHORT");
  // With a minimum of 1 the same every_hours of 1 passes, so the minimum itself is allowed.
  EXPECT_FALSE(read_schedule(every, {.min_interval_hours = 1}, s));
  // A window too short for a second run is still checked: the interval is what was asked for.
  EXPECT_TRUE(read_schedule(
      {{"frequency", "hourly"}, {"time", "08:00"}, {"every_hours", 1}, {"until", "08:00"}},
      {.min_interval_hours = 2}, s));
}

// schedule_json keeps only the fields of the frequency and sorts weekdays ascending. An until
// equal to the start time is kept, not refused.
TEST(RoutineSchedule, KeepsOnlyTheFieldsOfItsFrequencyAndSortsTheDays) {
  const struct {
    json in;
    json out;
  } cases[] = {
      {{{"frequency", "weekly"}, {"time", "09:00"}, {"weekdays", {3, 1}}, {"day_of_month", 4}},
       {{"frequency", "weekly"}, {"time", "09:00"}, {"weekdays", {1, 3}}}},
      {{{"frequency", "daily"}, {"time", "00:00"}, {"weekdays", {3}}, {"every_hours", 2}},
       {{"frequency", "daily"}, {"time", "00:00"}}},
      {{{"frequency", "hourly"}, {"time", "08:00"}, {"every_hours", 2}, {"until", "08:00"}},
       {{"frequency", "hourly"}, {"time", "08:00"}, {"every_hours", 2}, {"until", "08:00"}}},
      {{{"frequency", "monthly"}, {"time", "23:59"}, {"day_of_month", -1}, {"date", "2027-01-01"}},
       {{"frequency", "monthly"}, {"time", "23:59"}, {"day_of_month", -1}}},
      {{{"frequency", "once"}, {"time", "09:00"}, {"date", "2028-02-29"}},
       {{"frequency", "once"}, {"time", "09:00"}, {"date", "2028-02-29"}}},
  };
  // Round-trips each input through parsed and schedule_json.
  for (const auto& c : cases) EXPECT_EQ(schedule_json(parsed(c.in)), c.out) << c.in.dump();
}

// An empty result means the zone is accepted. Names must match in case, and path-like or other
// unlisted names get the list message.
TEST(RoutineSchedule, KnowsZonesFromTheSystemTzdataOnly) {
  EXPECT_FALSE(check_zone("UTC"));
  EXPECT_FALSE(check_zone("America/New_York"));
  EXPECT_FALSE(check_zone("Australia/Lord_Howe"));
  for (const char* name : {"Mars/Olympus_Mons", "america/new_york", "../../etc/passwd", "EST5"}) {
    const auto refused = check_zone(name);
    ASSERT_TRUE(refused) << name;
    EXPECT_EQ(refused->message, "Pick a time zone from the list.") << name;
  }
  // ASSERT first, so the dereference on the next line happens only when a refusal was returned.
  ASSERT_TRUE(check_zone(""));
  EXPECT_EQ(check_zone("")->message, "Pick a time zone.");
}

}  // namespace
}  // namespace korvi::service::routines
