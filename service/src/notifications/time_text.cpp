/*
 * Turns the service's fixed-width UTC stamps, with or without milliseconds, into epoch
 * milliseconds, answering nothing for any other text.
 */
#include "notifications/time_text.hpp"

#include <ctime>

namespace korvi::service::notifications {
namespace {

// Reads exactly `count` ASCII digits at `at`, with no sign or spaces; four digits reach at most
// 9999, so the int never overflows.
std::optional<int> digits(std::string_view text, std::size_t at, std::size_t count) {
  if (at + count > text.size()) return std::nullopt;
  int value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

}  // namespace

std::optional<std::int64_t> parse_iso_ms(std::string_view text) {
  // YYYY-MM-DDTHH:MM:SS[.mmm]Z
  if (text.size() != 20 && text.size() != 24) return std::nullopt;
  if (text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' || text[16] != ':' ||
      text.back() != 'Z')
    return std::nullopt;
  const auto year = digits(text, 0, 4), month = digits(text, 5, 2), day = digits(text, 8, 2),
             hour = digits(text, 11, 2), minute = digits(text, 14, 2), second = digits(text, 17, 2);
  if (!year || !month || !day || !hour || !minute || !second) return std::nullopt;
  // A second of 60 is allowed for a leap second; timegm carries it into the next minute.
  if (*month < 1 || *month > 12 || *day < 1 || *day > 31 || *hour > 23 || *minute > 59 ||
      *second > 60)
    return std::nullopt;
  int millis = 0;
  if (text.size() == 24) {
    if (text[19] != '.') return std::nullopt;
    const auto ms = digits(text, 20, 3);
    if (!ms) return std::nullopt;
    millis = *ms;
  }
  std::tm parts{};
  parts.tm_year = *year - 1900;
  parts.tm_mon = *month - 1;
  parts.tm_mday = *day;
  parts.tm_hour = *hour;
  parts.tm_min = *minute;
  parts.tm_sec = *second;
  // timegm reads the fields as UTC, where mktime would apply the local zone.
  const std::time_t seconds = timegm(&parts);
  // "1970-01-01T00:00:01.250Z" gives 1 * 1000 + 250 = 1250.
  return static_cast<std::int64_t>(seconds) * 1000 + millis;
}

}  // namespace korvi::service::notifications
