/*
 * Tests that CommandThreads runs every started task and refuses new ones once stopping. Destroying
 * it must request stop and wait for running tasks before it returns.
 */
#include "platform/command_threads.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>

namespace korvi::platform {
namespace {

using namespace std::chrono_literals;

TEST(CommandThreads, StoppingAsksRunningTasksToEndAndWaitsForThem) {
  auto threads = std::make_unique<CommandThreads>();
  // What the tasks use; it must still be there when they look at it.
  auto used = std::make_unique<std::atomic<int>>(0);
  std::atomic<int> started = 0;
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(threads->start([&, stop = threads->stop_token()] {
      ++started;
      while (!stop.stop_requested()) std::this_thread::sleep_for(1ms);
      // The pause after stop is seen keeps each task running while reset() is under way, so the
      // count checked afterwards proves the destructor waited.
      std::this_thread::sleep_for(20ms);
      ++*used;
    }));
  }
  while (started < 3) std::this_thread::sleep_for(1ms);
  // The tasks spin until stop is requested, so they cannot be idle within 20 ms and wait_idle
  // answers false.
  EXPECT_FALSE(threads->wait_idle(20ms));
  threads.reset();
  EXPECT_EQ(*used, 3);
}

TEST(CommandThreads, RunsEveryTaskAndRefusesNewOnesOnceStopping) {
  CommandThreads threads;
  std::atomic<int> ran = 0;
  for (int i = 0; i < 50; ++i) ASSERT_TRUE(threads.start([&ran] { ++ran; }));
  EXPECT_TRUE(threads.wait_idle(5s));
  EXPECT_EQ(ran, 50);
  threads.request_stop();
  // After request_stop, start answers false and the task never runs, so the count stays at 50.
  EXPECT_FALSE(threads.start([&ran] { ++ran; }));
  threads.join();
  EXPECT_EQ(ran, 50);
}

}  // namespace
}  // namespace korvi::platform
