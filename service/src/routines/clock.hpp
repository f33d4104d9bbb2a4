#pragma once

#include <atomic>
#include <cstdint>

#include "core/time.hpp"

namespace korvi::service::routines {

/// The time routines are scheduled by: the system clock, or, for tests, a time that only moves
/// when it is set, so a test can make a day pass at once.
class Clock {
 public:
  /// A clock that follows the system, or one held still at the current time when `controlled`.
  explicit Clock(bool controlled) : controlled_(controlled), held_(now_ms()) {}

  bool controlled() const { return controlled_; }
  /// Milliseconds since the Unix epoch.
  std::int64_t now() const { return controlled_ ? held_.load() : now_ms(); }
  /// Moves a controlled clock to `ms`; a system clock ignores it.
  void set(std::int64_t ms) {
    if (controlled_) held_.store(ms);
  }

 private:
  bool controlled_;
  std::atomic<std::int64_t> held_;
};

}  // namespace korvi::service::routines
