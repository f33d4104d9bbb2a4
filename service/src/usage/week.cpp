#include "usage/week.hpp"

#include <date/date.h>
#include <date/tz.h>

#include <chrono>
#include <exception>
#include <string>

namespace korvi::service::usage {
namespace {

using std::chrono::milliseconds;

std::int64_t resolve(const date::time_zone& zone, date::local_days day) {
  const date::local_seconds local{day};
  const auto info = zone.get_info(local);
  // A reset that falls in a spring-forward gap happens as the clocks jump; one that a fall-back
  // repeats happens the first time.
  const auto when = info.result == date::local_info::nonexistent
                        ? info.second.begin
                        : std::chrono::sys_seconds{local.time_since_epoch() - info.first.offset};
  return std::chrono::duration_cast<milliseconds>(when.time_since_epoch()).count();
}

}  // namespace

Window week_of(const date::time_zone& zone, std::int64_t at_ms) {
  const date::sys_time<milliseconds> at{milliseconds{at_ms}};
  const auto local = zone.to_local(at);
  const auto day = date::floor<date::days>(local);
  // Days back to the latest Monday: Monday is 1 in the C encoding, Sunday 0.
  const auto back = (date::weekday{day}.c_encoding() + 6) % 7;
  const auto monday = day - date::days{back};
  Window w{resolve(zone, monday), resolve(zone, monday + date::days{7})};
  // A local midnight moved by a gap can land after the instant asked about; then the week before
  // holds it.
  if (w.start > at_ms) w = {resolve(zone, monday - date::days{7}), w.start};
  return w;
}

const date::time_zone* find_zone(std::string_view name) {
  if (name.empty() || name.size() > 100) return nullptr;
  try {
    return date::locate_zone(std::string(name));
  } catch (const std::exception&) {
    return nullptr;
  }
}

}  // namespace korvi::service::usage
