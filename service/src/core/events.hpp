#pragma once

#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace korvi::service {

/// A typed in-process event: one area publishes it, others subscribe without the publisher
/// knowing them. Listeners run on the publishing thread, in the order they subscribed.
template <typename Event>
class Events {
 public:
  using Listener = std::function<void(const Event&)>;

  /// Calls `listener` with every event published from now on.
  void subscribe(Listener listener) {
    std::lock_guard lock(mutex_);
    listeners_.push_back(std::move(listener));
  }

  /// Hands `event` to every listener. Listeners are copied first, so one may subscribe another.
  void publish(const Event& event) const {
    std::vector<Listener> listeners;
    {
      std::lock_guard lock(mutex_);
      listeners = listeners_;
    }
    for (const auto& listener : listeners) listener(event);
  }

 private:
  mutable std::mutex mutex_;
  std::vector<Listener> listeners_;
};

}  // namespace korvi::service
