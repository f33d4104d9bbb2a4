// What a workspace allows its routines: how often they may run by plan, and how many runs each
// keeps.
#include <gtest/gtest.h>

#include <string>

#include "support/flows.hpp"
#include "support/service_process.hpp"

namespace korvi::service::testing {
namespace {

// Builds an hourly schedule that starts at 08:00 and repeats every `every` hours. hourly(1) is the
// interval the solo plan refuses, and hourly(2) is the shortest interval it accepts.
Json hourly(int every) {
  return {{"frequency", "hourly"}, {"time", "08:00"}, {"every_hours", every}};
}

class RoutineLimitsTest : public ::testing::Test {
 protected:
  // A bot pace of 0 lets replies come back without delay. Members are built in declaration order:
  // client needs the service's port, and owner signs up through client, so each test gets its own
  // process and account.
  ServiceProcess service{{"--bot-pace-ms", "0"}};
  Client client{service.port()};
  Account owner = sign_up(client, "owner@example.com", "Olga Owner");

  // Returns the raw response rather than asserting on it, so tests can check refusals (status,
  // code, message) as well as successful creations.
  Response make(const std::string& org, const std::string& bot, const Json& schedule) {
    return client.post("/api/v1/routines",
                       {{"org_id", org},
                        {"agent_id", bot},
                        {"name", "Check"},
                        {"instructions", "Check the inbox"},
                        {"schedule", schedule},
                        {"timezone", "UTC"}},
                       owner.access_token);
  }
};

TEST_F(RoutineLimitsTest, ASoloPlanRunsRoutinesAtMostEveryTwoHoursAndATeamPlanEveryHour) {
  // "INDIVIDUAL" picks the solo plan. The team workspace made further down passes no plan and
  // takes the default, which allows an hourly interval.
  const auto solo = paid_workspace(client, owner, "Mine", "INDIVIDUAL");
  const auto solo_bot = create_bot(client, owner, solo, "Ada");
  auto refused = make(solo, solo_bot, hourly(1));
  EXPECT_EQ(refused.status, 400u) << refused.body;
  EXPECT_EQ(refused.code(), "ROUTINE_INTERVAL_TOO_SHORT");
  EXPECT_EQ(refused.json()["error"]["message"], "Routines here can run at most every 2 hours.");
  auto made = make(solo, solo_bot, hourly(2));
  ASSERT_EQ(made.status, 201u) << made.body;

  // A change to the schedule is held to the plan; a change to anything else is not.
  const std::string path = "/api/v1/routines/" + made.data()["id"].get<std::string>();
  // The patch is refused with the same code as creation, and the read that follows shows the
  // stored every_hours is still 2.
  EXPECT_EQ(client.patch(path, {{"schedule", hourly(1)}}, owner.access_token).code(),
            "ROUTINE_INTERVAL_TOO_SHORT");
  EXPECT_EQ(client.get(path, owner.access_token).data()["schedule"]["every_hours"], 2);

  const auto team = paid_workspace(client, owner, "Ours");
  EXPECT_EQ(make(team, create_bot(client, owner, team, "Bo"), hourly(1)).status, 201u);
}

TEST_F(RoutineLimitsTest, OnlyTheNewestHundredRunsAreKept) {
  const auto org = paid_workspace(client, owner, "Ours");
  auto made = make(org, create_bot(client, owner, org, "Ada"), hourly(1));
  ASSERT_EQ(made.status, 201u) << made.body;
  const std::string id = made.data()["id"];
  // Seeds 100 finished runs, old-1 to old-100, with created_at 1 to 100, so old-1 is the oldest.
  // ?1 binds the routine id.
  edit_database(service,
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100) "
                "INSERT INTO routine_runs (id, routine_id, status, trigger, created_at) "
                "SELECT 'old-' || i, ?1, 'done', 'schedule', i FROM n",
                id);
  // This manual run is the 101st run, so one of the seeded runs has to be dropped.
  auto started = client.post("/api/v1/routines/" + id + "/run", Json::object(), owner.access_token);
  ASSERT_EQ(started.status, 200u) << started.body;

  const auto runs =
      client.get("/api/v1/routines/" + id + "/runs?limit=100", owner.access_token).data();
  // Runs are listed newest first. Index 0 is the new manual run and index 99 is old-2, which shows
  // that old-1 was the one removed.
  ASSERT_EQ(runs.size(), 100u);
  EXPECT_EQ(runs[0]["id"], started.data()["id"]);
  EXPECT_EQ(runs[99]["id"], "old-2");
}

}  // namespace
}  // namespace korvi::service::testing
