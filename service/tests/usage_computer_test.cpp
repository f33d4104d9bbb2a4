// Computers and usage through the real service and a real Chromium: a running computer draws
// from the week, and once the month's computer hours are used it is turned off and refused.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "support/flows.hpp"
#include "support/service_process.hpp"

namespace korvi::service::testing {
namespace {

using namespace std::chrono_literals;

// A week of 20 units (a computer draws one a second) and three computer seconds a month,
// settled every 300 ms.
class UsageComputerTest : public ::testing::Test {
 protected:
  ServiceProcess service{{"--bot-pace-ms", "0", "--usage-allowance", "20", "--computer-seconds",
                          "3", "--computer-settle-ms", "300"}};
  Client client{service.port()};
  Account owner = sign_up(client, "owner@example.com", "Olga Owner");
  std::string org = paid_workspace(client, owner, "Acme");

  std::string computer(const std::string& rest = "") const {
    return "/api/v1/computers/" + org + rest;
  }
  Json summary() { return client.get(org_path(org, "/usage"), owner.access_token).data(); }
  // Polls `read` until `done` holds for its answer; the last answer either way.
  static Json until(const std::function<Json()>& read,
                    const std::function<bool(const Json&)>& done) {
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    Json now = read();
    while (!done(now) && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(100ms);
      now = read();
    }
    return now;
  }
};

TEST_F(UsageComputerTest, ARunningComputerDrawsUntilTheMonthsHoursAreUsed) {
  EXPECT_EQ(summary()["computer_percent"], 0);
  ASSERT_EQ(client.post(computer(), Json(), owner.access_token).status, 200u);
  const auto status = [&] { return client.get(computer(), owner.access_token).data(); };
  EXPECT_EQ(until(status, [](const Json& s) { return s["state"] == "running"; })["state"],
            "running");

  // While it runs its time reaches the ledger at each settling, before it is ever turned off.
  const auto drawn =
      until([&] { return summary(); }, [](const Json& s) { return s["computer_percent"] > 0; });
  EXPECT_GT(drawn["computer_percent"].get<double>(), 0) << drawn.dump();
  EXPECT_EQ(drawn["ai_percent"], 0);
  EXPECT_EQ(drawn["you_percent"], 0);
  EXPECT_EQ(drawn["percent_used"], drawn["computer_percent"]);

  // Past three seconds the next settling turns it off, and it draws no more.
  EXPECT_EQ(until(status, [](const Json& s) { return s["state"] == "off"; })["state"], "off");
  std::this_thread::sleep_for(700ms);
  const auto stopped = summary();
  EXPECT_GE(stopped["computer_percent"].get<double>(), 15) << stopped.dump();
  std::this_thread::sleep_for(700ms);
  EXPECT_EQ(summary()["computer_percent"], stopped["computer_percent"]);

  // Turning it on, or opening a tab (which starts it), is refused until next month.
  for (const auto& refused : {client.post(computer(), Json(), owner.access_token),
                              client.post(computer("/tabs"), Json::object(), owner.access_token)}) {
    EXPECT_EQ(refused.status, 403u) << refused.body;
    EXPECT_EQ(refused.code(), "COMPUTER_HOURS_LIMIT_REACHED");
    const auto message = refused.json()["error"].value("message", "");
    EXPECT_EQ(message.rfind("You've used this month's computer hours", 0), 0u) << refused.body;
  }
  EXPECT_EQ(status()["state"], "off");

  // Someone outside the workspace reads neither its usage nor its computer.
  auto stranger = sign_up(client, "stranger@example.com", "Sam Stranger");
  EXPECT_EQ(client.get(org_path(org, "/usage"), stranger.access_token).code(), "NOT_FOUND");
  EXPECT_EQ(client.post(computer(), Json(), stranger.access_token).status, 404u);
}

}  // namespace
}  // namespace korvi::service::testing
