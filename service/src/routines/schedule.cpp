// Routine schedules: their wire form, its checks, and when a schedule next runs in its own time
// zone. Time zones come from the system's tzdata through the date/tz library, so a zone's rules
// are as current as the machine's tzdata package and nothing here holds offsets of its own.
#include "routines/schedule.hpp"

#include <date/date.h>
#include <date/tz.h>

#include <algorithm>
#include <array>
#include <exception>

namespace korvi::service::routines {
namespace {

using nlohmann::json;

// The code every form error from invalid carries.
constexpr std::string_view kInvalid = "VALIDATION_ERROR";
// 1439 minutes, the last start an hourly schedule without `until` may have.
constexpr int kEndOfDay = (23 * 60) + 59;
/// How far ahead a search for the next run looks: every recurring schedule runs at least once in
/// any two months, so a year is ample and keeps a broken schedule from searching forever.
constexpr int kSearchDays = 400;

// Read both ways: read_schedule finds the frequency by its name, and schedule_json finds the name
// by the frequency.
constexpr std::array<std::pair<std::string_view, Frequency>, 6> kFrequencies = {{
    {"daily", Frequency::kDaily},
    {"weekdays", Frequency::kWeekdays},
    {"weekly", Frequency::kWeekly},
    {"monthly", Frequency::kMonthly},
    {"hourly", Frequency::kHourly},
    {"once", Frequency::kOnce},
}};

Refusal invalid(std::string message) {
  return {std::string(kInvalid), std::move(message)};
}

// An empty text passes, so callers check lengths before relying on this.
bool digits(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Assumes digits only; at most four digits reach it, so the result cannot overflow.
int number(std::string_view text) {
  int n = 0;
  for (const char c : text) n = (n * 10) + (c - '0');
  return n;
}

// Reads a 24-hour "HH:MM" text into minutes after midnight; nothing for any other form.
std::optional<int> read_clock(const json& field) {
  if (!field.is_string()) return std::nullopt;
  const auto& text = field.get_ref<const std::string&>();
  // Only the exact two-digit form passes: "9:05" is refused here, and "24:00" is refused below.
  if (text.size() != 5 || text[2] != ':') return std::nullopt;
  const std::string_view view(text);
  const auto hours = view.substr(0, 2);
  const auto minutes = view.substr(3, 2);
  if (!digits(hours) || !digits(minutes)) return std::nullopt;
  if (number(hours) > 23 || number(minutes) > 59) return std::nullopt;
  return (number(hours) * 60) + number(minutes);
}

// For example, 545 becomes "09:05".
std::string clock_text(int minutes) {
  const auto two = [](int n) {
    return std::string{static_cast<char>('0' + (n / 10)), static_cast<char>('0' + (n % 10))};
  };
  return two(minutes / 60) + ":" + two(minutes % 60);
}

// A missing member reads as a shared null, so callers can test its type without checking that it
// exists.
const json& member(const json& object, const char* name) {
  static const json kNull;
  const auto it = object.find(name);
  return it == object.end() ? kNull : *it;
}

// Floats such as 2.0 are refused. The ±1000 cap keeps the cast to int exact and still lets
// kLastDay through.
std::optional<int> small_integer(const json& field) {
  if (!field.is_number_integer()) return std::nullopt;
  const auto n = field.get<std::int64_t>();
  if (n < -1000 || n > 1000) return std::nullopt;
  return static_cast<int>(n);
}

std::optional<Refusal> read_weekdays(const json& field, Schedule& out) {
  if (!field.is_array() || field.empty()) return invalid("Pick at least one day.");
  std::array<bool, 7> seen{};
  for (const auto& day : field) {
    const auto n = small_integer(day);
    // Duplicates are refused through `seen`, and the rebuilt list is ascending, so [5, 1] is
    // stored as [1, 5].
    if (!n || *n < 0 || *n > 6 || seen.at(static_cast<std::size_t>(*n))) {
      return invalid("Pick each day once, from 0 for Sunday to 6 for Saturday.");
    }
    seen.at(static_cast<std::size_t>(*n)) = true;
  }
  out.weekdays.clear();
  for (int day = 0; day < 7; ++day) {
    if (seen.at(static_cast<std::size_t>(day))) out.weekdays.push_back(day);
  }
  return std::nullopt;
}

std::optional<Refusal> read_hourly(const json& wire, const ScheduleRules& rules, Schedule& out) {
  const auto every = small_integer(member(wire, "every_hours"));
  if (!every || *every < 1 || *every > 12) return invalid("Pick every 1 to 12 hours.");
  out.every_hours = *every;
  const auto& until = member(wire, "until");
  if (!until.is_null()) {
    out.until = read_clock(until);
    if (!out.until) return invalid("Pick when it stops each day.");
    // out.time was set by read_schedule before this call. Start 09:00 with until 08:00 is refused;
    // equal times give one run a day.
    if (*out.until < out.time) return invalid("It has to stop after it starts.");
  }
  // Checked after the form, so a malformed field is reported before the workspace limit.
  if (out.every_hours < rules.min_interval_hours) {
    return Refusal{"ROUTINE_INTERVAL_TOO_SHORT", "Routines here can run at most every " +
                                                     std::to_string(rules.min_interval_hours) +
                                                     " hours."};
  }
  return std::nullopt;
}

std::optional<Refusal> read_date(const json& field, Schedule& out) {
  const auto refused = invalid("Pick a date.");
  if (!field.is_string()) return refused;
  const std::string_view text = field.get_ref<const std::string&>();
  // Only "YYYY-MM-DD" is accepted, and ok() then refuses dates like 2025-02-29.
  if (text.size() != 10 || text[4] != '-' || text[7] != '-' || !digits(text.substr(0, 4)) ||
      !digits(text.substr(5, 2)) || !digits(text.substr(8, 2))) {
    return refused;
  }
  const date::year_month_day day{date::year{number(text.substr(0, 4))},
                                 date::month{static_cast<unsigned>(number(text.substr(5, 2)))},
                                 date::day{static_cast<unsigned>(number(text.substr(8, 2)))}};
  if (!day.ok()) return refused;
  out.year = static_cast<int>(day.year());
  out.month = static_cast<unsigned>(day.month());
  out.day = static_cast<unsigned>(day.day());
  return std::nullopt;
}

// Whether a recurring schedule runs on this local day.
bool runs_on(const Schedule& s, date::year_month_day day) {
  // c_encoding counts 0 for Sunday, matching the stored weekdays.
  const auto weekday = date::weekday{date::sys_days{day}}.c_encoding();
  switch (s.frequency) {
    case Frequency::kDaily:
    case Frequency::kHourly:
      return true;
    case Frequency::kWeekdays:
      return weekday >= 1 && weekday <= 5;
    case Frequency::kWeekly:
      return std::find(s.weekdays.begin(), s.weekdays.end(), static_cast<int>(weekday)) !=
             s.weekdays.end();
    case Frequency::kMonthly: {
      const auto last = static_cast<int>(static_cast<unsigned>(
          date::year_month_day_last{day.year(), date::month_day_last{day.month()}}.day()));
      // day_of_month 31 in April gives last 30, so the routine runs on the 30th.
      const int wanted = s.day_of_month == kLastDay ? last : std::min(s.day_of_month, last);
      return static_cast<int>(static_cast<unsigned>(day.day())) == wanted;
    }
    case Frequency::kOnce:
      return day ==
             date::year_month_day{date::year{s.year}, date::month{s.month}, date::day{s.day}};
  }
  return false;
}

// The instant a local time of the zone stands for. A time inside a spring-forward gap becomes the
// end of the gap; a time repeated by a fall-back becomes its first occurrence.
std::chrono::sys_seconds resolve(const date::time_zone& zone, date::local_seconds local) {
  const auto info = zone.get_info(local);
  // For a repeated time, info.first holds the earlier offset, which gives the first occurrence;
  // for an ordinary time it is the only offset.
  if (info.result == date::local_info::nonexistent) return info.second.begin;
  return std::chrono::sys_seconds{local.time_since_epoch() - info.first.offset};
}

}  // namespace

std::optional<Refusal> read_schedule(const json& wire, const ScheduleRules& rules, Schedule& out) {
  if (!wire.is_object()) return invalid("Pick how often it runs.");
  const auto& frequency = member(wire, "frequency");
  const auto known = std::find_if(kFrequencies.begin(), kFrequencies.end(), [&](const auto& entry) {
    return frequency.is_string() && frequency.get_ref<const std::string&>() == entry.first;
  });
  if (known == kFrequencies.end()) return invalid("Pick how often it runs.");
  // A fresh Schedule leaves other frequencies' fields at their defaults, and `out` is left
  // untouched when anything is refused.
  Schedule s;
  s.frequency = known->second;
  const auto time = read_clock(member(wire, "time"));
  if (!time) return invalid("Pick a time.");
  s.time = *time;
  std::optional<Refusal> refused;
  switch (s.frequency) {
    case Frequency::kDaily:
    case Frequency::kWeekdays:
      break;
    case Frequency::kWeekly:
      refused = read_weekdays(member(wire, "weekdays"), s);
      break;
    case Frequency::kMonthly: {
      const auto day = small_integer(member(wire, "day_of_month"));
      // 0 and 32 are refused, while kLastDay (-1) is allowed.
      if (!day || (*day != kLastDay && (*day < 1 || *day > 31))) {
        refused = invalid("Pick a day of the month.");
      } else {
        s.day_of_month = *day;
      }
      break;
    }
    case Frequency::kHourly:
      refused = read_hourly(wire, rules, s);
      break;
    case Frequency::kOnce:
      refused = read_date(member(wire, "date"), s);
      break;
  }
  if (refused) return refused;
  out = std::move(s);
  return std::nullopt;
}

json schedule_json(const Schedule& s) {
  const auto named = std::find_if(kFrequencies.begin(), kFrequencies.end(),
                                  [&](const auto& entry) { return entry.second == s.frequency; });
  // Every Frequency appears in kFrequencies, so `named` always finds its entry.
  json out = {{"frequency", named->first}, {"time", clock_text(s.time)}};
  switch (s.frequency) {
    case Frequency::kDaily:
    case Frequency::kWeekdays:
      break;
    case Frequency::kWeekly:
      out["weekdays"] = s.weekdays;
      break;
    case Frequency::kMonthly:
      out["day_of_month"] = s.day_of_month;
      break;
    case Frequency::kHourly:
      out["every_hours"] = s.every_hours;
      if (s.until) out["until"] = clock_text(*s.until);
      break;
    case Frequency::kOnce:
      out["date"] =
          date::format("%F", date::sys_days{date::year_month_day{
                                 date::year{s.year}, date::month{s.month}, date::day{s.day}}});
      break;
  }
  return out;
}

const date::time_zone* find_zone(std::string_view name) {
  // An empty name never reaches locate_zone.
  if (name.empty()) return nullptr;
  try {
    return date::locate_zone(name);
  } catch (const std::exception&) {
    // Unknown names, and a machine without tzdata, both leave the zone unknown.
    return nullptr;
  }
}

std::optional<Refusal> check_zone(std::string_view name) {
  if (name.empty()) return invalid("Pick a time zone.");
  if (find_zone(name) == nullptr) return invalid("Pick a time zone from the list.");
  return std::nullopt;
}

std::optional<std::chrono::sys_seconds> next_run(const Schedule& s, const date::time_zone& zone,
                                                 std::chrono::sys_seconds after) {
  using std::chrono::minutes;
  // A one-off has a single instant, and nothing is returned once it has passed.
  if (s.frequency == Frequency::kOnce) {
    const date::local_days on{
        date::year_month_day{date::year{s.year}, date::month{s.month}, date::day{s.day}}};
    const auto when = resolve(zone, date::local_seconds{on} + minutes{s.time});
    if (when > after) return when;
    return std::nullopt;
  }
  const auto local_now = zone.to_local(after);
  // A day earlier than today's local date as well: a time resolved forward out of a gap can land
  // after a time of the next day only in theory, and looking one day back costs nothing.
  auto day = date::floor<date::days>(local_now) - date::days{1};
  const int until = s.until.value_or(kEndOfDay);
  // Non-hourly schedules set step and last so the inner loop tries only s.time.
  const int step = s.frequency == Frequency::kHourly ? s.every_hours * 60 : 24 * 60;
  // Hourly 09:00, every 3 hours, until 17:00 tries 09:00, 12:00 and 15:00; 18:00 is past 1020
  // minutes and stops.
  const int last = s.frequency == Frequency::kHourly ? until : s.time;
  // Scans 400 local days from yesterday. A broken schedule, such as a one-off passed in, ends with
  // nothing.
  for (int i = 0; i < kSearchDays; ++i, day += date::days{1}) {
    if (!runs_on(s, date::year_month_day{day})) continue;
    // `at` stays at or below 1439, so every try falls on the same local day.
    for (int at = s.time; at <= last; at += step) {
      const auto when = resolve(zone, date::local_seconds{day} + minutes{at});
      if (when > after) return when;
    }
  }
  return std::nullopt;
}

}  // namespace korvi::service::routines
