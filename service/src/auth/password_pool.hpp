#pragma once

// clang-format off
// Boost 1.74's awaitable.hpp uses std::exchange without including <utility>.
#include <utility>
#include <boost/asio/awaitable.hpp>
// clang-format on
#include <atomic>
#include <boost/asio/thread_pool.hpp>
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>

#include "core/crypto.hpp"
#include "http/reply.hpp"
#include "korvi/common/result.hpp"

namespace korvi::service::auth {

/// Password hashing on a few threads of its own. A hash takes a large share of a core for a
/// noticeable time, so a burst of sign-ins must not take the threads that answer every other
/// request: those await the pool instead. The line in front of the pool is bounded: a hash that
/// would wait longer than the line allows, going by how long recent hashes took, or find it full,
/// is turned away at once rather than left to wait without end.
class PasswordPool {
 public:
  /// How long the line may get.
  struct Line {
    std::size_t most_waiting = 256;
    std::chrono::milliseconds longest_wait{3000};
  };

  PasswordPool(unsigned threads, Line line, HashCost cost);
  ~PasswordPool();
  PasswordPool(const PasswordPool&) = delete;
  PasswordPool& operator=(const PasswordPool&) = delete;
  PasswordPool(PasswordPool&&) = delete;
  PasswordPool& operator=(PasswordPool&&) = delete;

  /// A new hash of `password`; nothing when the pool is busy.
  boost::asio::awaitable<std::optional<Result<std::string>>> hash(std::string password);
  /// Whether `password` matches `hash`; nothing when the pool is busy.
  boost::asio::awaitable<std::optional<bool>> verify(std::string password, std::string hash);

  /// Threads for a machine with `cores` cores: one on a small machine, two on larger ones, so the
  /// other cores stay free for everything else.
  static unsigned threads_for(unsigned cores);

 private:
  template <typename T, typename Work>
  boost::asio::awaitable<std::optional<T>> run(Work work);

  /// Whether one more hash, after `ahead` running or waiting, would wait too long.
  bool too_long(std::size_t ahead) const;

  boost::asio::thread_pool pool_;
  std::size_t threads_;
  Line line_;
  HashCost cost_;
  std::atomic<std::size_t> taken_{0};        ///< Hashes running or waiting.
  std::atomic<std::int64_t> typical_ns_{0};  ///< A running average of how long one takes.
};

/// 429 TOO_MANY_REQUESTS for a request that found the pool busy; it may try again shortly.
Reply busy_hashing();

}  // namespace korvi::service::auth
