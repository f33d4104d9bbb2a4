// Guessing passwords is slowed per account and per address, and hashing runs beside the request
// threads rather than on them.
#include <gtest/gtest.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <chrono>
#include <optional>
#include <thread>
#include <vector>

#include "auth/password_pool.hpp"
#include "auth/sign_in_throttle.hpp"
#include "support/flows.hpp"
#include "support/service_process.hpp"

namespace korvi::service {
namespace {

namespace asio = boost::asio;
using auth::SignInThrottle;

constexpr SignInThrottle::Rules kAccount{
    .free_failures = 3, .first_wait_ms = 1000, .longest_wait_ms = 5000, .memory_ms = 60000};
constexpr SignInThrottle::Rules kAddress{
    .free_failures = 6, .first_wait_ms = 1000, .longest_wait_ms = 5000, .memory_ms = 60000};

TEST(SignInThrottle, WaitsGrowWithFailuresInARowUpToACeiling) {
  SignInThrottle throttle(kAccount, kAddress);
  std::int64_t now = 1'000'000;
  std::vector<std::optional<std::int64_t>> waits;
  for (int i = 0; i < 7; ++i) {
    throttle.failed("ada@example.com", "", now);
    waits.push_back(throttle.wait_ms("ada@example.com", "", now));
    now += 10'000;  // past any wait, so every attempt counts
  }
  const std::vector<std::optional<std::int64_t>> want = {
      std::nullopt, std::nullopt, std::nullopt, 1000, 2000, 4000, 5000};
  EXPECT_EQ(waits, want);
  // Other accounts are not held back by Ada's, and a success forgives her.
  EXPECT_EQ(throttle.wait_ms("bob@example.com", "", now - 9'000), std::nullopt);
  EXPECT_EQ(throttle.wait_ms("ada@example.com", "", now - 9'000), 4000);
  throttle.succeeded("ada@example.com", "");
  throttle.failed("ada@example.com", "", now);
  EXPECT_EQ(throttle.wait_ms("ada@example.com", "", now), std::nullopt);
}

TEST(SignInThrottle, OldFailuresAreForgottenAndAddressesCountAcrossAccounts) {
  SignInThrottle throttle(kAccount, kAddress);
  std::int64_t now = 1'000'000;
  for (int i = 0; i < 3; ++i) throttle.failed("ada@example.com", "10.0.0.1", now);
  // The fourth failure, long after the others, starts a new count.
  now += 61'000;
  throttle.failed("ada@example.com", "10.0.0.1", now);
  EXPECT_EQ(throttle.wait_ms("ada@example.com", "10.0.0.1", now), std::nullopt);

  // One address trying many accounts is slowed once it passes its own allowance.
  for (int i = 0; i < 6; ++i) {
    throttle.failed("person" + std::to_string(i) + "@example.com", "10.0.0.1", now);
  }
  EXPECT_EQ(throttle.wait_ms("someone@example.com", "10.0.0.1", now), 1000);
  EXPECT_EQ(throttle.wait_ms("someone@example.com", "10.0.0.2", now), std::nullopt);
}

TEST(SignInThrottle, StaysWithinItsCapacity) {
  SignInThrottle throttle(kAccount, kAddress, 4);
  for (int i = 0; i < 4; ++i) {
    for (int n = 0; n < 4; ++n) throttle.failed("p" + std::to_string(i), "", 1000 + i);
  }
  // A fifth record pushes out the one with the oldest failure, keeping the others.
  throttle.failed("newcomer", "", 2000);
  EXPECT_EQ(throttle.wait_ms("p0", "", 2000), std::nullopt);
  EXPECT_TRUE(throttle.wait_ms("p3", "", 2000).has_value());
}

TEST(PasswordPool, HashesBesideTheCallersThreadAndTurnsAwayPastItsLine) {
  // Real hashing cost: each hash and check holds a core for a noticeable time.
  auth::PasswordPool pool(1, {.most_waiting = 1, .longest_wait = std::chrono::hours(1)},
                          HashCost::kInteractive);
  auto hashed = hash_password("correct horse 1", HashCost::kInteractive);
  ASSERT_TRUE(hashed);
  asio::io_context io;  // one thread: if hashing ran here, the timer below could not fire
  int answered = 0;
  int busy = 0;
  std::optional<bool> right;
  std::optional<int> answered_when_timer_fired;
  for (int i = 0; i < 4; ++i) {
    asio::co_spawn(
        io,
        [&]() -> asio::awaitable<void> {
          auto ok = co_await pool.verify("correct horse 1", *hashed);
          if (!ok) {
            ++busy;
            co_return;
          }
          ++answered;
          right = *ok;
        },
        asio::detached);
  }
  auto slow = [&]() -> asio::awaitable<void> {
    auto made = co_await pool.hash("another password");
    ++(made ? answered : busy);
  };
  asio::co_spawn(io, slow(), asio::detached);
  asio::steady_timer timer(io, std::chrono::milliseconds(1));
  timer.async_wait([&](auto) { answered_when_timer_fired = answered; });
  io.run();
  // One hashing and one waiting; the rest are told at once that the pool is busy.
  EXPECT_EQ(answered, 2);
  EXPECT_EQ(busy, 3);
  EXPECT_EQ(right, true);
  // Had the hashing run on this thread, both hashes would be done before the timer's turn came;
  // on a busy machine the timer may be late for the first, never for both.
  ASSERT_TRUE(answered_when_timer_fired.has_value());
  EXPECT_LT(*answered_when_timer_fired, 2);
}

TEST(PasswordPool, TurnsAwayWhatWouldWaitTooLong) {
  // Interactive hashes take a sizeable fraction of a second, so none may wait behind another.
  auth::PasswordPool pool(1, {.most_waiting = 100, .longest_wait = std::chrono::milliseconds(20)},
                          HashCost::kInteractive);
  asio::io_context io;
  int answered = 0;
  int busy = 0;
  for (int i = 0; i < 3; ++i) {
    asio::co_spawn(
        io,
        [&]() -> asio::awaitable<void> {
          auto made = co_await pool.hash("correct horse 1");
          ++(made ? answered : busy);
        },
        asio::detached);
  }
  io.run();
  EXPECT_EQ(answered, 1);
  EXPECT_EQ(busy, 2);
}

class SignInBackOff : public ::testing::Test {
 protected:
  testing::ServiceProcess service;
  testing::Client client{service.port()};
  testing::Account ada = testing::sign_up(client, "ada@example.com", "Ada");

  testing::Response sign_in(const std::string& password) {
    return client.post("/api/v1/auth/login", {{"email", ada.email}, {"password", password}});
  }
};

TEST_F(SignInBackOff, RepeatedWrongPasswordsWaitAndASuccessForgives) {
  for (int i = 0; i < 6; ++i) EXPECT_EQ(sign_in("wrong password").code(), "UNAUTHORIZED") << i;
  // Past five free failures the account waits, even for the right password, and is told how long.
  auto held = sign_in(ada.password);
  EXPECT_EQ(held.status, 429u);
  EXPECT_EQ(held.code(), "TOO_MANY_REQUESTS");
  EXPECT_EQ(held.retry_after, "1");
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  EXPECT_EQ(sign_in(ada.password).status, 200u);
  EXPECT_EQ(sign_in("wrong password").code(), "UNAUTHORIZED");
  EXPECT_EQ(sign_in(ada.password).status, 200u);
}

}  // namespace
}  // namespace korvi::service
