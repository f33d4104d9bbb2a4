// Routine runs through the real service on a test clock: a run when the time comes and not
// before, the next one planned, three failures in a row switching the routine off, and Run now
// with Stop.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "support/chat_socket.hpp"
#include "support/flows.hpp"
#include "support/service_process.hpp"

namespace korvi::service::testing {
namespace {

// Milliseconds of an ISO time "YYYY-MM-DDTHH:MM:SS.mmmZ", by the days-from-civil rule.
std::int64_t ms_of(const std::string& iso) {
  // Reads a fixed-width field at offset `from` with stoll. Separators are never checked, so the
  // text must follow the format exactly.
  const auto part = [&](std::size_t from, std::size_t length) {
    return std::stoll(iso.substr(from, length));
  };
  std::int64_t y = part(0, 4);
  const std::int64_t m = part(5, 2);
  const std::int64_t d = part(8, 2);
  // Counts the year from March, so that the leap day falls at its end. January and February are
  // counted in the previous year.
  y -= m <= 2 ? 1 : 0;
  // era is the number of 400-year cycles, rounded toward negative infinity for years below 0.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - (era * 400);
  // Day of the year counted from 1 March. The month index runs 0 for March to 11 for February, and
  // (153·index+2)/5 sums the 31/30-day pattern of the months. For example, index 10 gives 306.
  const std::int64_t doy = ((153 * (m + (m > 2 ? -3 : 9))) + 2) / 5 + d - 1;
  // Day within the 400-year cycle: 365 days per year, plus a leap day every 4 years, minus one
  // every 100 years.
  const std::int64_t doe = (yoe * 365) + (yoe / 4) - (yoe / 100) + doy;
  // 146097 is the number of days in a cycle, and 719468 shifts the count so that day 0 is the Unix
  // epoch. For the epoch itself, y becomes 1969, era 4, yoe 369, doy 306 and doe 135080, so days
  // comes out as 0.
  const std::int64_t days = (era * 146097) + doe - 719468;
  // Adds hours, minutes, seconds and milliseconds. The field at offset 20 means the ".mmm"
  // fraction must be present.
  return ((((days * 24) + part(11, 2)) * 60 + part(14, 2)) * 60 + part(17, 2)) * 1000 + part(20, 3);
}

class RoutineRunsTest : public ::testing::Test {
 protected:
  // --test-clock makes the service run routines by a clock that set_clock moves. pace is the bot's
  // delay in ms; RoutineRunNowTest raises it.
  explicit RoutineRunsTest(const std::string& pace = "0")
      : service({"--bot-pace-ms", pace, "--test-clock"}) {}

  // The service must start before client and socket read its port. owner, org and bot are then
  // made in that order through client.
  ServiceProcess service;
  Client client{service.port()};
  Account owner = sign_up(client, "owner@example.com", "Olga Owner");
  std::string org = paid_workspace(client, owner, "Acme");
  std::string bot = create_bot(client, owner, org, "Ada", "Planner");
  ChatSocket socket{service.port()};

  // Subscribing before each test body means every routines_changed frame from the routine's
  // creation onward reaches the socket.
  void SetUp() override {
    socket.send({{"action", "subscribe"}, {"org_id", org}}, owner.access_token);
    socket.expect("subscribed");
  }
  // Consumes the routines_changed frame that creation triggers, so the frames a test waits for
  // afterwards are only those caused by runs.
  Json made(const std::string& instructions, const Json& schedule) {
    auto answer = client.post("/api/v1/routines",
                              {{"org_id", org},
                               {"agent_id", bot},
                               {"name", "Briefing"},
                               {"instructions", instructions},
                               {"schedule", schedule},
                               {"timezone", "UTC"},
                               {"notify_when_done", true}},
                              owner.access_token);
    EXPECT_EQ(answer.status, 201u) << answer.body;
    socket.expect("routines_changed");
    return answer.data();
  }
  void set_clock(std::int64_t ms) {
    // Sent with an empty token. A failed ASSERT here returns from set_clock only, but the failure
    // is still recorded against the test.
    auto moved = client.post("/api/v1/dev/routines/clock", {{"now_ms", ms}}, "");
    ASSERT_EQ(moved.status, 200u) << moved.body;
  }
  // The routine as announced once its latest run reached `status`.
  Json announced_with_run(const std::string& status) {
    // Reads up to 20 routines_changed frames and discards those whose last run has another status,
    // such as queued before running. A status that was announced before this call is not found
    // again.
    for (int i = 0; i < 20; ++i) {
      auto frame = socket.expect("routines_changed");
      const auto& run = frame["routine"]["last_run"];
      if (run.is_object() && run["status"] == status) return frame["routine"];
    }
    ADD_FAILURE() << "no run reached " << status;
    return {};
  }
  Json runs(const std::string& id) {
    return client.get("/api/v1/routines/" + id + "/runs", owner.access_token).data();
  }
};

TEST_F(RoutineRunsTest, RunsWhenItsTimeComesAndNotBeforeThenPlansTheNext) {
  auto routine = made("Good morning", {{"frequency", "daily"}, {"time", "09:00"}});
  const std::string id = routine["id"];
  // Measured on the test clock, this is the first planned 09:00 UTC run.
  const auto due = ms_of(routine["next_run_at"]);

  // One second before the run is due, 300 ms with no frame on the socket shows that nothing
  // started early.
  set_clock(due - 1000);
  EXPECT_FALSE(socket.next(std::chrono::milliseconds(300))) << "ran before its time";

  set_clock(due);
  auto queued = announced_with_run("queued");
  EXPECT_EQ(queued["last_run"]["trigger"], "schedule");
  // Once a scheduled run is queued, the next one is planned exactly one day later: due +
  // 86,400,000 ms.
  EXPECT_EQ(ms_of(queued["next_run_at"]), due + (24LL * 60 * 60 * 1000));
  const std::string turn_id = queued["last_run"]["turn_id"];
  auto done = announced_with_run("done");
  EXPECT_EQ(done["enabled"], true);

  const auto listed = runs(id);
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0]["status"], "done");
  EXPECT_EQ(listed[0]["turn_id"], turn_id);
  EXPECT_TRUE(listed[0]["started_at"].is_string());
  EXPECT_TRUE(listed[0]["finished_at"].is_string());
  EXPECT_FALSE(listed[0]["summary"].get<std::string>().empty());
}

TEST_F(RoutineRunsTest, ThreeFailedRunsInARowSwitchTheRoutineOff) {
  // "/demo error" makes the bot fail each turn. The 2-hour interval gives each pass of the loop a
  // new slot to jump to.
  auto routine =
      made("/demo error", {{"frequency", "hourly"}, {"time", "00:00"}, {"every_hours", 2}});
  const std::string id = routine["id"];
  Json latest = routine;
  // Each pass moves the clock to the next_run_at from the latest announcement. The third failure
  // is the one that switches the routine off.
  for (int failure = 1; failure <= 3; ++failure) {
    set_clock(ms_of(latest["next_run_at"]));
    latest = announced_with_run("failed");
  }
  EXPECT_EQ(latest["enabled"], false);
  EXPECT_EQ(latest["paused_reason"], "failures");
  EXPECT_TRUE(latest["next_run_at"].is_null());
  const auto listed = runs(id);
  ASSERT_EQ(listed.size(), 3u);
  for (const auto& run : listed) {
    EXPECT_EQ(run["status"], "failed");
    EXPECT_EQ(run["summary"], "The bot could not answer right now.");
  }

  // A day later nothing more has run; switching it on plans it again.
  set_clock(ms_of(listed[0]["created_at"]) + (24LL * 60 * 60 * 1000));
  EXPECT_FALSE(socket.next(std::chrono::milliseconds(300)));
  EXPECT_EQ(runs(id).size(), 3u);
  auto on = client.patch("/api/v1/routines/" + id, {{"enabled", true}}, owner.access_token);
  EXPECT_TRUE(on.data()["paused_reason"].is_null());
  EXPECT_TRUE(on.data()["next_run_at"].is_string());
}

class RoutineRunNowTest : public RoutineRunsTest {
 protected:
  // Slow enough that a long reply is still going when it is stopped.
  RoutineRunNowTest() : RoutineRunsTest("100") {}
};

TEST_F(RoutineRunNowTest, RunNowStartsOneRunAtATimeAndStopEndsIt) {
  // The test clock is never moved, so the only run is the manual one.
  auto routine = made("/demo long", {{"frequency", "weekdays"}, {"time", "09:00"}});
  const std::string id = routine["id"];
  const std::string path = "/api/v1/routines/" + id;

  auto started = client.post(path + "/run", Json::object(), owner.access_token);
  ASSERT_EQ(started.status, 200u) << started.body;
  EXPECT_EQ(started.data()["trigger"], "manual");
  EXPECT_EQ(started.data()["status"], "queued");
  // The run announces itself as running, then streams a delta frame tagged with this routine and
  // the turn id returned by /run.
  announced_with_run("running");
  auto delta = socket.expect("delta");
  EXPECT_EQ(delta["routine_id"], id);
  EXPECT_EQ(delta["turn_id"], started.data()["turn_id"]);

  // While the first run is active, a second Run now is refused with 409 CONFLICT.
  auto again = client.post(path + "/run", Json::object(), owner.access_token);
  EXPECT_EQ(again.status, 409u);
  EXPECT_EQ(again.code(), "CONFLICT");

  // Stopping ends the run as stopped without switching the routine off or setting a pause reason,
  // so the next Run now is accepted.
  ASSERT_EQ(client.post(path + "/stop", Json::object(), owner.access_token).status, 200u);
  auto stopped = announced_with_run("stopped");
  EXPECT_EQ(stopped["last_run"]["id"], started.data()["id"]);
  EXPECT_EQ(stopped["enabled"], true);
  EXPECT_TRUE(stopped["paused_reason"].is_null());
  EXPECT_EQ(client.post(path + "/run", Json::object(), owner.access_token).status, 200u);
}

TEST_F(RoutineRunNowTest, ADueRunOverlappingTheActiveOneIsSkippedAndDeletingStopsTheRun) {
  auto routine =
      made("/demo long", {{"frequency", "hourly"}, {"time", "00:00"}, {"every_hours", 2}});
  const std::string id = routine["id"];
  set_clock(ms_of(routine["next_run_at"]));
  auto running = announced_with_run("running");

  // An hour later the first run is still going: the second is recorded as skipped.
  set_clock(ms_of(running["next_run_at"]));
  auto skipped = announced_with_run("skipped");
  EXPECT_EQ(skipped["last_run"]["trigger"], "schedule");
  const auto listed = runs(id);
  // Newest first: the skipped run is listed[0], and the first run, still going, is listed[1].
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed[1]["status"], "running");
  // The skipped run is the newest, yet the first still holds the routine: no second run starts.
  set_clock(ms_of(skipped["next_run_at"]));
  EXPECT_EQ(announced_with_run("skipped")["last_run"]["trigger"], "schedule");
  EXPECT_EQ(
      client.post("/api/v1/routines/" + id + "/run", Json::object(), owner.access_token).code(),
      "CONFLICT");

  // Deleting the routine ends its active run. The loop reads up to 50 frames for a done frame
  // marked stopped, and fails if the socket yields no frame.
  ASSERT_EQ(client.del("/api/v1/routines/" + id, owner.access_token).status, 200u);
  for (int i = 0; i < 50; ++i) {
    auto frame = socket.next();
    ASSERT_TRUE(frame) << "the deleted routine's run did not end";
    if ((*frame)["type"] == "done") {
      EXPECT_EQ((*frame)["routine_id"], id);
      EXPECT_EQ((*frame)["stopped"], true);
      break;
    }
  }
}

TEST(RoutineRestartTest, ARunCutShortByTheServiceStoppingEndsFailedAndRunNowWorksAgain) {
  // Both service processes use the same data directory, so the restarted one reads what the first
  // one stored.
  const auto dir = make_temp_dir();
  // Declared outside the block so the account and routine id outlive the first service.
  Account owner;
  std::string id;
  {
    ServiceProcess service({"--bot-pace-ms", "100"}, dir);
    Client client(service.port());
    owner = sign_up(client, "owner@example.com", "Olga Owner");
    const auto org = paid_workspace(client, owner, "Acme");
    const auto bot = create_bot(client, owner, org, "Ada");
    auto made = client.post("/api/v1/routines",
                            {{"org_id", org},
                             {"agent_id", bot},
                             {"name", "Long job"},
                             {"instructions", "/demo long"},
                             {"schedule", {{"frequency", "daily"}, {"time", "09:00"}}},
                             {"timezone", "UTC"}},
                            owner.access_token);
    ASSERT_EQ(made.status, 201u) << made.body;
    id = made.data()["id"];
    ASSERT_EQ(
        client.post("/api/v1/routines/" + id + "/run", Json::object(), owner.access_token).status,
        200u);
    std::string status;
    // Polls every 20 ms, up to 100 times, until the last run reports running. value("status", "")
    // gives an empty text while there is no run yet.
    for (int i = 0; i < 100 && status != "running"; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      status = client.get("/api/v1/routines/" + id, owner.access_token)
                   .data()["last_run"]
                   .value("status", "");
    }
    ASSERT_EQ(status, "running");
    // Kills the process while the run is still running, without an orderly shutdown.
    service.kill_hard();
  }

  // On start the service must mark the interrupted run as failed with a finished time, keep the
  // routine enabled with a next run planned, and accept a new Run now.
  ServiceProcess restarted({"--bot-pace-ms", "0"}, dir);
  Client client(restarted.port());
  auto routine = client.get("/api/v1/routines/" + id, owner.access_token).data();
  EXPECT_EQ(routine["last_run"]["status"], "failed");
  EXPECT_EQ(routine["last_run"]["summary"], "The service stopped during this run.");
  EXPECT_TRUE(routine["last_run"]["finished_at"].is_string());
  EXPECT_EQ(routine["enabled"], true);
  EXPECT_TRUE(routine["next_run_at"].is_string());
  EXPECT_EQ(
      client.post("/api/v1/routines/" + id + "/run", Json::object(), owner.access_token).status,
      200u);
  // This line is not reached if an ASSERT above fails, and the directory is then left behind.
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace korvi::service::testing
