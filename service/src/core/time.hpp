#pragma once

#include <cstdint>
#include <string>

namespace korvi::service {

/// Milliseconds since the Unix epoch, from the system clock.
std::int64_t now_ms();

/// An ISO 8601 UTC time stamp with milliseconds, e.g. "2025-03-01T09:30:00.000Z".
std::string iso_time(std::int64_t ms);

/// One day in milliseconds.
inline constexpr std::int64_t kDayMs = 24LL * 60 * 60 * 1000;

}  // namespace korvi::service
