#pragma once

#include <cstdint>
#include <string_view>

namespace date {
class time_zone;
}

namespace korvi::service::usage {

/// One usage week: from the reset at `start` (inclusive) to the next reset at `end`, both in
/// milliseconds since the epoch.
struct Window {
  std::int64_t start = 0;
  std::int64_t end = 0;
};

/// The week holding `at_ms`. Weeks reset on Monday at 00:00 in the workspace's time zone, so a
/// week across a daylight-saving change is an hour shorter or longer than seven days.
Window week_of(const date::time_zone& zone, std::int64_t at_ms);

/// The time zone of an IANA name (or "UTC"); nullptr when the system's tzdata lacks it.
const date::time_zone* find_zone(std::string_view name);

}  // namespace korvi::service::usage
