// Benchmark of the routine scheduler's own work: next runs of 100,000 routines spread over 400
// real time zones, the time-ordered queue the scheduler keeps, a simulated day of due runs popped
// and planned again, and 1,000 routines falling due in the same minute. The queue mirrors the
// service's: a min-heap of (time, routine) with a map of each routine's planned time, stale entries
// dropped as they come up.
#include <date/tz.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <queue>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "routines/schedule.hpp"

namespace {

using namespace korvi::service::routines;
using Clock = std::chrono::steady_clock;

// One benchmark routine: its id, its schedule and a pointer to its zone in the time zone database
// that main reads once.
struct Item {
  std::string id;
  Schedule schedule;
  const date::time_zone* zone = nullptr;
};

// Ordering compares only `at`, so `std::greater` turns the priority queue into a min-heap on time;
// routines due at the same millisecond come out in no fixed order.
struct Entry {
  std::int64_t at;
  std::string id;
  bool operator>(const Entry& other) const { return at > other.at; }
};

double rss_mib() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  }
  return 0;
}

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// `index % 6` picks the frequency, so kinds take turns evenly (routine 7 is weekdays); the seeded
// generator makes the same set on every run.
Schedule random_schedule(std::mt19937& rng, int index) {
  Schedule s;
  s.time = static_cast<int>(rng() % (24 * 60));
  switch (index % 6) {
    case 0:
      s.frequency = Frequency::kDaily;
      break;
    case 1:
      s.frequency = Frequency::kWeekdays;
      break;
    case 2:
      s.frequency = Frequency::kWeekly;
      // One day from 0–2 and one from 3–6, so the two weekdays never repeat.
      s.weekdays = {static_cast<int>(rng() % 3), 3 + static_cast<int>(rng() % 4)};
      break;
    case 3:
      s.frequency = Frequency::kMonthly;
      // One monthly routine in eight uses kLastDay; the rest take day 1–31, including days some
      // months lack.
      s.day_of_month = rng() % 8 == 0 ? kLastDay : 1 + static_cast<int>(rng() % 31);
      break;
    case 4:
      s.frequency = Frequency::kHourly;
      // Hourly routines start in the first twelve hours, repeat every 1–12 hours, and half stop at
      // 18*60, that is 18:00.
      s.time = static_cast<int>(rng() % (12 * 60));
      s.every_hours = 1 + static_cast<int>(rng() % 12);
      if (rng() % 2 == 0) s.until = 18 * 60;
      break;
    default:
      s.frequency = Frequency::kOnce;
      // Days stop at 28 so that every month has the date.
      s.year = 2027;
      s.month = 1 + static_cast<unsigned>(rng() % 12);
      s.day = 1 + static_cast<unsigned>(rng() % 28);
      break;
  }
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  const int count = argc > 1 ? std::stoi(argv[1]) : 100000;
  const int zone_count = argc > 2 ? std::stoi(argv[2]) : 400;
  const auto& db = date::get_tzdb();
  std::vector<const date::time_zone*> zones;
  // Spreads the picks over the whole database: 1,200 zones asking for 400 gives a step of 3;
  // asking for more zones than exist gives step 1 and all of them.
  const auto step =
      std::max<std::size_t>(1, db.zones.size() / static_cast<std::size_t>(zone_count));
  for (std::size_t i = 0;
       i < db.zones.size() && zones.size() < static_cast<std::size_t>(zone_count); i += step) {
    zones.push_back(&db.zones[i]);
  }
  std::printf("routines: %d over %zu time zones (tzdata %s)\n", count, zones.size(),
              db.version.c_str());
  const double rss_start = rss_mib();

  std::mt19937 rng(42);
  std::vector<Item> items;
  items.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    items.push_back({"routine-" + std::to_string(i), random_schedule(rng, i),
                     zones[static_cast<std::size_t>(i) % zones.size()]});
  }
  // 2026-12-14T00:00:00Z, a fixed start so runs are comparable.
  const std::chrono::sys_seconds now{std::chrono::seconds{1797206400}};
  const auto to_ms = [](std::chrono::sys_seconds t) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
  };

  // At start: every routine's next run, then the queue.
  auto start = Clock::now();
  // An empty answer means no next run; such routines get neither a planned time nor a queue entry.
  std::vector<std::optional<std::chrono::sys_seconds>> next(items.size());
  for (std::size_t i = 0; i < items.size(); ++i)
    next[i] = next_run(items[i].schedule, *items[i].zone, now);
  const double compute_ms = ms_since(start);
  start = Clock::now();
  std::priority_queue<Entry, std::vector<Entry>, std::greater<>> queue;
  // The time each routine currently counts as planned; a heap entry whose time differs from this
  // is stale.
  std::unordered_map<std::string, std::int64_t> planned;
  planned.reserve(items.size());
  std::unordered_map<std::string, std::size_t> index;
  for (std::size_t i = 0; i < items.size(); ++i) {
    index[items[i].id] = i;
    if (!next[i]) continue;
    planned[items[i].id] = to_ms(*next[i]);
    queue.push({to_ms(*next[i]), items[i].id});
  }
  const double queue_ms = ms_since(start);
  std::printf(
      "start: next runs %.1f ms (%.2f us each), queue of %zu built in %.1f ms; routines, zones and "
      "queue +%.1f MiB RSS\n",
      compute_ms, compute_ms * 1000 / count, queue.size(), queue_ms, rss_mib() - rss_start);

  // A day passing minute by minute: each due run is popped and its next run planned.
  start = Clock::now();
  std::size_t runs = 0;
  const std::int64_t day_start = to_ms(now);
  // Minute 1 to 1,440: each pass pops every entry due by the end of that minute.
  for (std::int64_t minute = 1; minute <= 24 * 60; ++minute) {
    const std::int64_t at = day_start + minute * 60000;
    while (!queue.empty() && queue.top().at <= at) {
      const Entry entry = queue.top();
      queue.pop();
      auto it = planned.find(entry.id);
      if (it == planned.end() || it->second != entry.at) continue;
      ++runs;
      const auto& item = items[index[entry.id]];
      // Plans from the entry's own due time, not the minute, so a run due at 00:00:30 is planned
      // again from 00:00:30.
      auto again = next_run(item.schedule, *item.zone,
                            std::chrono::sys_seconds{std::chrono::seconds{entry.at / 1000}});
      if (again) {
        // Updating the planned time first makes the new entry the only current one for this
        // routine.
        it->second = to_ms(*again);
        queue.push({it->second, entry.id});
      } else {
        planned.erase(it);
      }
    }
  }
  const double day_ms = ms_since(start);
  std::printf("one day: %zu runs popped and planned again in %.1f ms (%.2f us each)\n", runs,
              day_ms, runs == 0 ? 0.0 : day_ms * 1000 / static_cast<double>(runs));

  // 1,000 routines due in the same minute.
  std::priority_queue<Entry, std::vector<Entry>, std::greater<>> burst;
  // Two days after the start, past the simulated day.
  const std::int64_t due = day_start + 2LL * 24 * 60 * 60000;
  for (int i = 0; i < 1000; ++i) burst.push({due, items[static_cast<std::size_t>(i)].id});
  start = Clock::now();
  int popped = 0;
  while (!burst.empty() && burst.top().at <= due) {
    // The item is looked up before pop(), since pop() invalidates top().
    const auto& item = items[index[burst.top().id]];
    burst.pop();
    // Only the cost is measured; nothing is pushed back, so the loop ends after the 1,000 entries.
    static_cast<void>(next_run(item.schedule, *item.zone,
                               std::chrono::sys_seconds{std::chrono::seconds{due / 1000}}));
    ++popped;
  }
  std::printf("same minute: %d due runs popped and planned again in %.2f ms\n", popped,
              ms_since(start));
  std::printf("RSS at the end: %.1f MiB\n", rss_mib());
  return 0;
}
