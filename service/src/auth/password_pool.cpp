#include "auth/password_pool.hpp"

#include <boost/asio/associated_executor.hpp>
#include <boost/asio/async_result.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/use_awaitable.hpp>

namespace korvi::service::auth {

namespace asio = boost::asio;

PasswordPool::PasswordPool(unsigned threads, Line line, HashCost cost)
    : pool_(threads),
      threads_(threads),
      line_(line),
      cost_(cost),
      // A first guess until hashes have been timed: interactive hashing takes about a fifth of a
      // second on a small machine, the test-only level next to nothing.
      typical_ns_(cost == HashCost::kInteractive ? 200'000'000 : 0) {}

PasswordPool::~PasswordPool() {
  pool_.join();
}

Reply busy_hashing() {
  return too_many_requests("the service is busy checking passwords; try again in a moment", 1000);
}

unsigned PasswordPool::threads_for(unsigned cores) {
  return cores > 2 ? 2 : 1;
}

bool PasswordPool::too_long(std::size_t ahead) const {
  if (ahead < threads_) return false;
  const auto waiting = ahead - threads_ + 1;
  if (waiting > line_.most_waiting) return true;
  const auto wait_ns =
      static_cast<std::int64_t>(waiting) * typical_ns_.load() / static_cast<std::int64_t>(threads_);
  return wait_ns > std::chrono::nanoseconds(line_.longest_wait).count();
}

template <typename T, typename Work>
asio::awaitable<std::optional<T>> PasswordPool::run(Work work) {
  if (too_long(taken_.fetch_add(1))) {
    taken_.fetch_sub(1);
    co_return std::nullopt;
  }
  // The work runs on the pool; its result is handed back through the awaiting coroutine's own
  // executor, so the request carries on where it started.
  auto result = co_await asio::async_initiate<const asio::use_awaitable_t<>, void(T)>(
      [this, &work](auto handler) {
        asio::post(pool_, [this, work = std::move(work), handler = std::move(handler)]() mutable {
          const auto started = std::chrono::steady_clock::now();
          auto done = work();
          const auto took = std::chrono::nanoseconds(std::chrono::steady_clock::now() - started);
          // An average over roughly the last eight; a race between two threads loses one sample.
          const auto typical = typical_ns_.load();
          typical_ns_.store(typical + (took.count() - typical) / 8);
          auto home = asio::get_associated_executor(handler);
          asio::post(home, [handler = std::move(handler), done = std::move(done)]() mutable {
            std::move(handler)(std::move(done));
          });
        });
      },
      asio::use_awaitable);
  taken_.fetch_sub(1);
  co_return std::optional<T>(std::move(result));
}

asio::awaitable<std::optional<Result<std::string>>> PasswordPool::hash(std::string password) {
  return run<Result<std::string>>(
      [password = std::move(password), cost = cost_] { return hash_password(password, cost); });
}

asio::awaitable<std::optional<bool>> PasswordPool::verify(std::string password, std::string hash) {
  return run<bool>([password = std::move(password), hash = std::move(hash)] {
    return verify_password(password, hash);
  });
}

}  // namespace korvi::service::auth
