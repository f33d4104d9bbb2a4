/*
 * Keeps a mutex-guarded map from request numbers to open requests, with numbers counting up from
 * 1, and remembers up to 1024 recently cancelled numbers so late calls for them answer the
 * cancellation text instead of "Unknown request".
 */
#include "lib/http_requests.hpp"

#include <string>

namespace korvi {

Result<std::uint64_t> RequestTable::add(std::shared_ptr<OpenRequest> request) {
  std::lock_guard lock(mutex_);
  // A page that never reads or cancels its requests must not pile up transfers forever.
  if (open_.size() >= kMaxOpen) return fail("Too many open requests");
  const std::uint64_t rid = next_++;
  open_.emplace(rid, std::move(request));
  return rid;
}

Result<std::shared_ptr<OpenRequest>> RequestTable::find(std::uint64_t rid) const {
  std::lock_guard lock(mutex_);
  if (auto it = open_.find(rid); it != open_.end()) return it->second;
  if (cancelled_.contains(rid)) return fail(std::string(http::kCancelledText));
  return fail("Unknown request " + std::to_string(rid));
}

void RequestTable::remove(std::uint64_t rid) {
  std::lock_guard lock(mutex_);
  open_.erase(rid);
}

Result<void> RequestTable::cancel(std::uint64_t rid) {
  std::shared_ptr<OpenRequest> victim;
  {
    std::lock_guard lock(mutex_);
    // Numbers outside 1 to next_ - 1 were never issued; an issued number that is no longer open
    // (finished or already cancelled) succeeds without effect.
    if (rid == 0 || rid >= next_) return fail("Unknown request " + std::to_string(rid));
    if (auto it = open_.find(rid); it != open_.end()) {
      victim = std::move(it->second);
      open_.erase(it);
      cancelled_.insert(rid);
      cancelled_order_.push_back(rid);
      // After the 1025th cancellation the oldest number is forgotten, and find then answers
      // "Unknown request" for it.
      if (cancelled_order_.size() > kCancelledMemory) {
        cancelled_.erase(cancelled_order_.front());
        cancelled_order_.pop_front();
      }
    }
  }
  // Outside the lock: waking the transfer needs no table access.
  if (victim) victim->request.cancel();
  return {};
}

}  // namespace korvi
