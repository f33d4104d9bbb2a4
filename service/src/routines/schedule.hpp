#pragma once

#include <chrono>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace date {
class time_zone;
}

namespace korvi::service::routines {

/// How often a routine runs.
enum class Frequency { kDaily, kWeekdays, kWeekly, kMonthly, kHourly, kOnce };

/// `day_of_month` for the last day of each month, whatever its length.
inline constexpr int kLastDay = -1;

/// When a routine runs, in its own time zone. Times of day are minutes after local midnight.
struct Schedule {
  Frequency frequency = Frequency::kWeekdays;
  int time = 9 * 60;
  std::vector<int> weekdays;  ///< `weekly`: 0 = Sunday to 6 = Saturday, ascending, each once.
  int day_of_month = 1;       ///< `monthly`: 1 to 31, or kLastDay.
  int every_hours = 1;        ///< `hourly`: 1 to 12.
  std::optional<int> until;   ///< `hourly`: the last start of a day; 23:59 when absent.
  int year = 0;               ///< `once`: the date.
  unsigned month = 0;
  unsigned day = 0;
};

/// Why a schedule or time zone was refused: an error code and the sentence people read.
struct Refusal {
  std::string code;
  std::string message;
};

/// What a workspace allows beyond the schedule's own form.
struct ScheduleRules {
  int min_interval_hours = 1;  ///< The shortest gap between the runs of an hourly schedule.
};

/// Reads a schedule from its wire form, checking it field by field; the first problem wins.
/// Fields that belong to other frequencies are dropped, so a stored schedule is normalised.
std::optional<Refusal> read_schedule(const nlohmann::json& wire, const ScheduleRules& rules,
                                     Schedule& out);

/// The schedule on the wire, holding only the fields of its frequency.
nlohmann::json schedule_json(const Schedule& schedule);

/// The time zone of this IANA name (or "UTC") from the system's tzdata; nullptr when unknown.
const date::time_zone* find_zone(std::string_view name);

/// Checks a routine's time zone name; answers why it is refused, if it is.
std::optional<Refusal> check_zone(std::string_view name);

/// The first run strictly after `after`, or nothing when the schedule never runs again.
///
/// Local times are read in `zone`. A local time that a spring-forward skips runs at the first
/// minute after the gap (02:30 on a day New York jumps from 02:00 to 03:00 runs at 03:00). A local
/// time that a fall-back repeats runs once, at its first occurrence. A monthly day past the end of
/// a shorter month runs on that month's last day, so "the 31st" still runs every month.
std::optional<std::chrono::sys_seconds> next_run(const Schedule& schedule,
                                                 const date::time_zone& zone,
                                                 std::chrono::sys_seconds after);

}  // namespace korvi::service::routines
