/*
 * Counts recent failed sign-ins per account and per client address in one mutex-guarded map, and
 * turns those counts into waits. wait_ms is asked before an attempt and reports the longer of the
 * two remaining waits; failed and succeeded update or clear both entries afterwards. fail applies
 * the Rules for its kind of key and doubles the wait for each failure past the free ones.
 * make_room holds the map to capacity entries by dropping stale records first, and otherwise the
 * record with the oldest failure.
 */
#include "auth/sign_in_throttle.hpp"

#include <algorithm>

namespace korvi::service::auth {
namespace {

// Accounts and addresses share one table under distinct prefixes.
std::string account_key(std::string_view email) {
  // The "a:" and "i:" prefixes keep an email and an address with the same text apart in the shared
  // map.
  return "a:" + std::string(email);
}
std::string address_key(std::string_view address) {
  return "i:" + std::string(address);
}

}  // namespace

SignInThrottle::SignInThrottle(Rules account_rules, Rules address_rules, std::size_t capacity)
    : account_rules_(account_rules), address_rules_(address_rules), capacity_(capacity) {}

// An empty address skips the address lookup, so only the account wait can apply.
std::optional<std::int64_t> SignInThrottle::wait_ms(std::string_view email,
                                                    std::string_view address, std::int64_t now_ms) {
  const std::lock_guard lock(mutex_);
  const auto account = wait_of(account_key(email), now_ms);
  const auto from = address.empty() ? std::nullopt : wait_of(address_key(address), now_ms);
  if (!account) return from;
  if (!from) return account;
  return std::max(*account, *from);
}

// Both counts are updated under one lock, so a concurrent wait_ms sees both or neither.
void SignInThrottle::failed(std::string_view email, std::string_view address, std::int64_t now_ms) {
  const std::lock_guard lock(mutex_);
  fail(account_key(email), account_rules_, now_ms);
  if (!address.empty()) fail(address_key(address), address_rules_, now_ms);
}

// The records are erased outright, which drops their counts and any pending wait.
void SignInThrottle::succeeded(std::string_view email, std::string_view address) {
  const std::lock_guard lock(mutex_);
  records_.erase(account_key(email));
  if (!address.empty()) records_.erase(address_key(address));
}

std::optional<std::int64_t> SignInThrottle::wait_of(const std::string& key, std::int64_t now_ms) {
  const auto it = records_.find(key);
  // A record whose wait has passed gives no wait but stays in the map, so its count still shapes
  // the next failure.
  if (it == records_.end() || it->second.wait_until_ms <= now_ms) return std::nullopt;
  return it->second.wait_until_ms - now_ms;
}

void SignInThrottle::fail(const std::string& key, const Rules& rules, std::int64_t now_ms) {
  auto it = records_.find(key);
  if (it == records_.end()) {
    make_room(now_ms);
    it = records_.emplace(key, Record{}).first;
  }
  auto& r = it->second;
  // A failure more than memory_ms after the previous one restarts the count. With the default
  // rules, a failure 16 minutes after the last one counts as the first.
  if (now_ms - r.last_failure_ms > rules.memory_ms) r.failures = 0;
  r.failures += 1;
  r.last_failure_ms = now_ms;
  const int over = r.failures - rules.free_failures;
  if (over <= 0) return;
  // 1, 2, 4, … times the first wait; the shift stops growing well before it could overflow.
  const std::int64_t wait = rules.first_wait_ms << std::min(over - 1, 20);
  r.wait_until_ms = now_ms + std::min(wait, rules.longest_wait_ms);
}

// Runs only when a new key is about to be added and the map is already full.
void SignInThrottle::make_room(std::int64_t now_ms) {
  if (records_.size() < capacity_) return;
  // Forget what no longer holds anyone back; when everything still does, the oldest failure goes.
  const auto memory = std::max(account_rules_.memory_ms, address_rules_.memory_ms);
  std::erase_if(records_, [&](const auto& entry) {
    const auto& r = entry.second;
    // A record is stale only when its wait is over and its last failure is older than the longer
    // of the two memories. No record that still counts toward either rule is dropped.
    return r.wait_until_ms <= now_ms && now_ms - r.last_failure_ms > memory;
  });
  if (records_.size() < capacity_) return;
  const auto oldest =
      std::min_element(records_.begin(), records_.end(), [](const auto& a, const auto& b) {
        return a.second.last_failure_ms < b.second.last_failure_ms;
      });
  // When every record is still active, the one whose last failure is oldest goes, which frees the
  // one slot that fail is about to fill.
  records_.erase(oldest);
}

}  // namespace korvi::service::auth
