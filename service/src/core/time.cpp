/*
 * Reads the system clock as epoch milliseconds and formats such a count as a UTC ISO 8601 stamp,
 * built from whole seconds through gmtime_r and strftime plus a three-digit millisecond suffix.
 */
#include "core/time.hpp"

#include <array>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>

namespace korvi::service {

std::int64_t now_ms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::string iso_time(std::int64_t ms) {
  const auto seconds = static_cast<std::time_t>(ms / 1000);
  std::tm parts{};
  gmtime_r(&seconds, &parts);
  std::array<char, 32> text{};
  const auto n = std::strftime(text.data(), text.size(), "%Y-%m-%dT%H:%M:%S", &parts);
  std::array<char, 8> millis{};
  // For ms = 1500 the seconds part gives 1970-01-01T00:00:01 and this gives ".500Z".
  const int written =
      std::snprintf(millis.data(), millis.size(), ".%03dZ", static_cast<int>(ms % 1000));
  return std::string(text.data(), n) +
         std::string(millis.data(), written > 0 ? static_cast<std::size_t>(written) : 0);
}

}  // namespace korvi::service
