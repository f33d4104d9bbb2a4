#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace korvi::service::auth {

/// Slows down guessing: after a few failed sign-ins in a row for one account, or from one
/// address, each further attempt must wait, twice as long after every failure up to a ceiling.
/// A success clears both. Kept in memory; a restart forgives everyone.
class SignInThrottle {
 public:
  /// How many failures in a row are free, and the waits after them.
  struct Rules {
    int free_failures = 5;
    std::int64_t first_wait_ms = 1000;
    std::int64_t longest_wait_ms = 5LL * 60 * 1000;
    /// Failures older than this are forgotten, so the count is of recent failures only.
    std::int64_t memory_ms = 15LL * 60 * 1000;
  };

  explicit SignInThrottle(Rules account_rules, Rules address_rules, std::size_t capacity = 10000);

  /// How long the caller must still wait before trying `email` from `address`, or nothing.
  std::optional<std::int64_t> wait_ms(std::string_view email, std::string_view address,
                                      std::int64_t now_ms);
  /// Counts a failed sign-in against both.
  void failed(std::string_view email, std::string_view address, std::int64_t now_ms);
  /// Forgives both after a sign-in that worked.
  void succeeded(std::string_view email, std::string_view address);

 private:
  struct Record {
    int failures = 0;
    std::int64_t last_failure_ms = 0;
    std::int64_t wait_until_ms = 0;
  };
  std::optional<std::int64_t> wait_of(const std::string& key, std::int64_t now_ms);
  void fail(const std::string& key, const Rules& rules, std::int64_t now_ms);
  void make_room(std::int64_t now_ms);

  Rules account_rules_;
  Rules address_rules_;
  std::size_t capacity_;
  std::mutex mutex_;
  std::unordered_map<std::string, Record> records_;
};

}  // namespace korvi::service::auth
