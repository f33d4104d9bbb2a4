// Routines through the real service: the whole record and its live events, who may reach a
// routine and which bot may run it, refused input, switching back on after failures, and runs.
#include <gtest/gtest.h>

#include "support/chat_socket.hpp"
#include "support/flows.hpp"
#include "support/service_process.hpp"

namespace korvi::service::testing {
namespace {

// Each test gets a fresh service process plus, through member initializers, an owner with a paid
// workspace holding one bot, and a stranger who is not added to it. Members are built in
// declaration order, so moving one above what it uses (client above service, org above owner)
// would read unset values.
class RoutinesTest : public ::testing::Test {
 protected:
  ServiceProcess service{{"--bot-pace-ms", "0"}};
  Client client{service.port()};
  Account owner = sign_up(client, "owner@example.com", "Olga Owner");
  Account stranger = sign_up(client, "stranger@example.com", "Sam Stranger");
  std::string org = paid_workspace(client, owner, "Acme");
  std::string bot = create_bot(client, owner, org, "Ada", "Planner");

  // For example, path("r1", "/runs") gives "/api/v1/routines/r1/runs".
  static std::string path(const std::string& id, const std::string& rest = "") {
    return "/api/v1/routines/" + id + rest;
  }
  // A complete create request that should succeed. Tests vary it by passing only the fields they
  // change.
  Json body(const Json& changes = Json::object()) const {
    Json out = {{"org_id", org},
                {"agent_id", bot},
                {"name", "Morning briefing"},
                {"instructions", "Send me what needs me today."},
                {"schedule", {{"frequency", "weekdays"}, {"time", "09:00"}}},
                {"timezone", "Europe/London"},
                {"notify_when_done", true}};
    // Merge patch replaces arrays whole, merges nested objects key by key and removes keys set to
    // null. So {"schedule": {"time": "24:00"}} keeps frequency "weekdays", while {"schedule":
    // null} sends no schedule at all.
    out.merge_patch(changes);
    return out;
  }
  // Returns the raw answer so refusals can be checked.
  Response create(const Json& changes = Json::object()) {
    return client.post("/api/v1/routines", body(changes), owner.access_token);
  }
  // Uses EXPECT, because gtest's fatal assertions only compile in functions returning void. On
  // failure the test goes on with whatever data the answer held.
  Json made(const Json& changes = Json::object()) {
    auto answer = create(changes);
    EXPECT_EQ(answer.status, 201u) << answer.body;
    return answer.data();
  }
  // Takes the acting account so the same call can be made as owner or stranger.
  Response change(const std::string& id, const Json& fields, const Account& who) {
    return client.patch(path(id), fields, who.access_token);
  }
  // Both read as the owner.
  Json read(const std::string& id) { return client.get(path(id), owner.access_token).data(); }
  Json list() { return client.get("/api/v1/routines?org_id=" + org, owner.access_token).data(); }
};

TEST_F(RoutinesTest, CreatesChangesSwitchesAndDeletesWithLiveEvents) {
  ChatSocket socket(service.port());
  // Subscribing before the first change lets every event below be expected on this socket in
  // order.
  socket.send({{"action", "subscribe"}, {"org_id", org}}, owner.access_token);
  socket.expect("subscribed");

  // Text padded with whitespace, unsorted weekdays, and a day_of_month that a weekly schedule does
  // not use.
  auto routine = made({{"name", "  Morning briefing \n"},
                       {"instructions", "\tSend me what needs me today.  "},
                       {"schedule",
                        {{"frequency", "weekly"},
                         {"time", "08:30"},
                         {"weekdays", {5, 1, 3}},
                         {"day_of_month", 4}}}});
  const std::string id = routine["id"];
  EXPECT_EQ(routine["org_id"], org);
  EXPECT_EQ(routine["agent_id"], bot);
  EXPECT_EQ(routine["name"], "Morning briefing");
  EXPECT_EQ(routine["instructions"], "Send me what needs me today.");
  // The stored schedule is trimmed to what weekly needs, with weekdays sorted: [5,1,3] becomes
  // [1,3,5] and day_of_month is dropped.
  EXPECT_EQ(routine["schedule"],
            Json({{"frequency", "weekly"}, {"time", "08:30"}, {"weekdays", {1, 3, 5}}}));
  EXPECT_EQ(routine["timezone"], "Europe/London");
  EXPECT_EQ(routine["notify_when_done"], true);
  EXPECT_EQ(routine["enabled"], true);
  EXPECT_TRUE(routine["paused_reason"].is_null());
  EXPECT_TRUE(routine["last_run"].is_null());
  EXPECT_TRUE(routine["next_run_at"].is_string());
  EXPECT_EQ(routine["created_by"], owner.user_id);
  // The event carries the whole stored record, equal to the create answer.
  auto created = socket.expect("routines_changed");
  EXPECT_EQ(created["org_id"], org);
  EXPECT_EQ(created["routine_id"], id);
  EXPECT_EQ(created["routine"], routine);
  EXPECT_EQ(list(), Json::array({routine}));

  // Only the instructions change; everything else stays as it was.
  auto edited = change(id, {{"instructions", "Only urgent things."}}, owner);
  ASSERT_EQ(edited.status, 200u) << edited.body;
  EXPECT_EQ(edited.data()["instructions"], "Only urgent things.");
  EXPECT_EQ(edited.data()["schedule"], routine["schedule"]);
  EXPECT_EQ(edited.data()["name"], "Morning briefing");
  // Each change sends an event with the new record.
  EXPECT_EQ(socket.expect("routines_changed")["routine"], edited.data());

  // Off: nothing is scheduled. On again: the next run is back.
  auto off = change(id, {{"enabled", false}}, owner);
  ASSERT_EQ(off.status, 200u) << off.body;
  EXPECT_EQ(off.data()["enabled"], false);
  EXPECT_TRUE(off.data()["next_run_at"].is_null());
  EXPECT_EQ(socket.expect("routines_changed")["routine"]["enabled"], false);
  auto on = change(id, {{"enabled", true}}, owner);
  EXPECT_EQ(on.data()["next_run_at"], routine["next_run_at"]);
  socket.expect("routines_changed");

  ASSERT_EQ(client.del(path(id), owner.access_token).status, 200u);
  auto deleted = socket.expect("routines_changed");
  EXPECT_EQ(deleted["routine_id"], id);
  // A deletion event names the routine but carries no record.
  EXPECT_FALSE(deleted.contains("routine"));
  // After deletion, reading, listing runs and changing all answer as for a routine that never
  // existed.
  EXPECT_EQ(client.get(path(id), owner.access_token).code(), "NOT_FOUND");
  EXPECT_EQ(client.get(path(id, "/runs"), owner.access_token).code(), "NOT_FOUND");
  EXPECT_EQ(change(id, {{"name", "Back"}}, owner).code(), "NOT_FOUND");
  EXPECT_EQ(list(), Json::array());
}

TEST_F(RoutinesTest, NextRunIsReadInTheRoutinesTimeZone) {
  // A single run at 09:00 local on a fixed future date.
  const Json once = {{"frequency", "once"}, {"time", "09:00"}, {"date", "2030-01-15"}};
  auto routine = made({{"schedule", once}, {"timezone", "America/New_York"}});
  const std::string id = routine["id"];
  // New York is UTC-5 in January, so 09:00 local is 14:00Z. Kolkata at UTC+5:30 gives 03:30Z. Lord
  // Howe is on summer time at UTC+11, which gives 22:00Z on the previous day.
  EXPECT_EQ(routine["next_run_at"], "2030-01-15T14:00:00.000Z");
  EXPECT_EQ(change(id, {{"timezone", "Asia/Kolkata"}}, owner).data()["next_run_at"],
            "2030-01-15T03:30:00.000Z");
  EXPECT_EQ(change(id, {{"timezone", "Australia/Lord_Howe"}}, owner).data()["next_run_at"],
            "2030-01-14T22:00:00.000Z");
  // A date gone by is kept, and never runs.
  auto past =
      change(id, {{"schedule", {{"frequency", "once"}, {"time", "09:00"}, {"date", "2020-01-15"}}}},
             owner);
  ASSERT_EQ(past.status, 200u) << past.body;
  // A past date stores fine but has no next run, and the routine stays enabled.
  EXPECT_TRUE(past.data()["next_run_at"].is_null());
  EXPECT_EQ(past.data()["enabled"], true);
}

TEST_F(RoutinesTest, OnlyMembersReachRoutinesAndOnlyTheirWorkspacesBotsRunThem) {
  const std::string id = made()["id"];
  // The stranger belongs to a workspace of their own, with a bot there.
  const std::string elsewhere = paid_workspace(client, stranger, "Elsewhere");
  const std::string their_bot = create_bot(client, stranger, elsewhere, "Eve");

  // Every routine route answers a non-member with NOT_FOUND, the same code as for a missing
  // routine.
  EXPECT_EQ(client.get(path(id), stranger.access_token).code(), "NOT_FOUND");
  EXPECT_EQ(client.get(path(id, "/runs"), stranger.access_token).code(), "NOT_FOUND");
  EXPECT_EQ(change(id, {{"name", "Mine now"}}, stranger).code(), "NOT_FOUND");
  EXPECT_EQ(client.del(path(id), stranger.access_token).code(), "NOT_FOUND");
  EXPECT_EQ(client.get("/api/v1/routines?org_id=" + org, stranger.access_token).code(),
            "NOT_FOUND");
  // Bringing a bot of their own does not let the stranger create in the owner's workspace.
  EXPECT_EQ(client.post("/api/v1/routines", body({{"agent_id", their_bot}}), stranger.access_token)
                .code(),
            "NOT_FOUND");
  // Without any token the answer is 401 rather than NOT_FOUND.
  EXPECT_EQ(client.get("/api/v1/routines?org_id=" + org, "").status, 401u);
  // Without --test-clock nobody can move the routines' time.
  EXPECT_EQ(client.post("/api/v1/dev/routines/clock", {{"now_ms", 0}}, owner.access_token).status,
            404u);

  // A bot of another workspace can neither be given a routine here nor take one over.
  EXPECT_EQ(create({{"agent_id", their_bot}}).code(), "AGENT_NOT_FOUND");
  EXPECT_EQ(change(id, {{"agent_id", their_bot}}, owner).code(), "AGENT_NOT_FOUND");
  EXPECT_EQ(create({{"agent_id", "no-such-bot"}}).code(), "AGENT_NOT_FOUND");
  // The owner is not a member of the stranger's workspace, so the answer is NOT_FOUND there, not a
  // complaint about the bot.
  EXPECT_EQ(client
                .post("/api/v1/routines", body({{"org_id", elsewhere}, {"agent_id", their_bot}}),
                      owner.access_token)
                .code(),
            "NOT_FOUND");

  // None of the refused attempts changed the routine.
  const auto kept = read(id);
  EXPECT_EQ(kept["agent_id"], bot);
  EXPECT_EQ(kept["name"], "Morning briefing");
  // Nothing reached the stranger's workspace either.
  EXPECT_EQ(client.get("/api/v1/routines?org_id=" + elsewhere, stranger.access_token).data(),
            Json::array());
}

TEST_F(RoutinesTest, RefusedInputStoresNothingAndSaysWhy) {
  const std::string long_text(10000, 'x');
  // Each case patches one field of the otherwise valid body. A type-mismatch case expects no
  // message to check. The null cases remove the key, so the request has no schedule or no org_id.
  const struct {
    Json changes;
    const char* code;
    const char* message;
  } cases[] = {
      {{{"agent_id", ""}}, "VALIDATION_ERROR", "Pick the bot that runs it."},
      {{{"name", "   "}}, "VALIDATION_ERROR", "Give it a name."},
      {{{"name", std::string(81, 'n')}}, "VALIDATION_ERROR", "Keep the name under 80 characters."},
      {{{"instructions", " \n "}}, "VALIDATION_ERROR", "Say what the bot should do each time."},
      {{{"instructions", long_text}}, "VALIDATION_ERROR", "Keep it under 4000 characters."},
      {{{"instructions", std::string(4001, 'x')}},
       "VALIDATION_ERROR",
       "Keep it under 4000 characters."},
      {{{"schedule", {{"time", "24:00"}}}}, "VALIDATION_ERROR", "Pick a time."},
      {{{"schedule", {{"frequency", "hourly"}, {"time", "08:00"}, {"every_hours", 13}}}},
       "VALIDATION_ERROR",
       "Pick every 1 to 12 hours."},
      {{{"schedule",
         {{"frequency", "hourly"}, {"time", "08:00"}, {"every_hours", 2}, {"until", "07:00"}}}},
       "VALIDATION_ERROR",
       "It has to stop after it starts."},
      {{{"schedule", nullptr}}, "VALIDATION_ERROR", "Pick how often it runs."},
      {{{"timezone", ""}}, "VALIDATION_ERROR", "Pick a time zone."},
      {{{"timezone", "Mars/Olympus_Mons"}}, "VALIDATION_ERROR", "Pick a time zone from the list."},
      {{{"name", 5}}, "INVALID_REQUEST_BODY", nullptr},
      {{{"notify_when_done", "yes"}}, "INVALID_REQUEST_BODY", nullptr},
      {{{"org_id", nullptr}}, "INVALID_REQUEST_BODY", nullptr},
  };
  // Failure output is cut to 120 characters, since long_text would flood it.
  for (const auto& c : cases) {
    auto answer = create(c.changes);
    EXPECT_EQ(answer.status, 400u) << c.changes.dump().substr(0, 120);
    EXPECT_EQ(answer.code(), c.code) << c.changes.dump().substr(0, 120);
    if (c.message != nullptr) {
      EXPECT_EQ(answer.json()["error"]["message"], c.message) << c.changes.dump().substr(0, 120);
    }
  }
  // No refused request stored a routine.
  EXPECT_EQ(list(), Json::array());

  // The longest name and instructions are kept whole; a refused change leaves the routine be.
  auto longest = made({{"name", std::string(80, 'n')}, {"instructions", std::string(4000, 'x')}});
  const std::string id = longest["id"];
  EXPECT_EQ(change(id, {{"instructions", long_text}}, owner).code(), "VALIDATION_ERROR");
  EXPECT_EQ(
      change(id,
             {{"schedule", {{"frequency", "monthly"}, {"time", "09:00"}, {"day_of_month", 32}}}},
             owner)
          .code(),
      "VALIDATION_ERROR");
  EXPECT_EQ(change(id, {{"enabled", "no"}}, owner).code(), "INVALID_REQUEST_BODY");
  // The whole record matches what was created, so no refused change left a trace.
  EXPECT_EQ(read(id), longest);
}

TEST_F(RoutinesTest, SwitchingOnAfterFailuresClearsThePauseAndSchedulesAgain) {
  const std::string id = made()["id"];
  // Puts the routine straight into the paused-after-failures state; ?1 is bound to id.
  edit_database(service,
                "UPDATE routines SET enabled = 0, paused_reason = 'failures', "
                "failures_in_a_row = 3, next_run_at = NULL WHERE id = ?1",
                id);
  auto paused = read(id);
  EXPECT_EQ(paused["enabled"], false);
  EXPECT_EQ(paused["paused_reason"], "failures");

  // Changing something else keeps it off and paused.
  auto renamed = change(id, {{"name", "Fixed briefing"}}, owner);
  EXPECT_EQ(renamed.data()["paused_reason"], "failures");
  EXPECT_TRUE(renamed.data()["next_run_at"].is_null());

  // Enabling both clears paused_reason and computes a next run.
  auto on = change(id, {{"enabled", true}}, owner);
  ASSERT_EQ(on.status, 200u) << on.body;
  EXPECT_EQ(on.data()["enabled"], true);
  EXPECT_TRUE(on.data()["paused_reason"].is_null());
  EXPECT_TRUE(on.data()["next_run_at"].is_string());
}

TEST_F(RoutinesTest, RunsAreListedNewestFirstAndTheNewestIsTheLastRun) {
  const std::string id = made()["id"];
  // Times are milliseconds since the epoch. Rows go in out of order, with run-3 newest by
  // created_at, unfinished and with no summary.
  edit_database(service,
                "INSERT INTO routine_runs (id, routine_id, status, trigger, turn_id, summary, "
                "created_at, started_at, finished_at) VALUES "
                "('run-1', ?1, 'failed', 'schedule', 't1', 'No calendar access', 1000, 1100, "
                "1200), ('run-3', ?1, 'running', 'manual', 't3', NULL, 3000, 3100, NULL), "
                "('run-2', ?1, 'done', 'schedule', 't2', 'All clear', 2000, 2100, 5100)",
                id);
  // Order follows created_at, newest first: run-3, then run-2. Insert order and finished_at do not
  // decide it, though run-2 finished last at 5100.
  auto runs = client.get(path(id, "/runs?limit=2"), owner.access_token);
  ASSERT_EQ(runs.status, 200u) << runs.body;
  ASSERT_EQ(runs.data().size(), 2u);
  EXPECT_EQ(runs.data()[0]["id"], "run-3");
  EXPECT_EQ(runs.data()[0]["trigger"], "manual");
  // NULL columns are left out of the run rather than sent as null.
  EXPECT_FALSE(runs.data()[0].contains("finished_at"));
  EXPECT_FALSE(runs.data()[0].contains("summary"));
  // Stored milliseconds come back as UTC ISO text, so 2000 becomes 1970-01-01T00:00:02.000Z.
  EXPECT_EQ(runs.data()[1], Json({{"id", "run-2"},
                                  {"routine_id", id},
                                  {"status", "done"},
                                  {"trigger", "schedule"},
                                  {"turn_id", "t2"},
                                  {"summary", "All clear"},
                                  {"created_at", "1970-01-01T00:00:02.000Z"},
                                  {"started_at", "1970-01-01T00:00:02.100Z"},
                                  {"finished_at", "1970-01-01T00:00:05.100Z"}}));
  // Without a limit, all three runs are listed.
  EXPECT_EQ(client.get(path(id, "/runs"), owner.access_token).data().size(), 3u);
  // last_run is the newest run by created_at, embedded whole, both in a single read and in the
  // list.
  EXPECT_EQ(read(id)["last_run"], runs.data()[0]);
  EXPECT_EQ(list()[0]["last_run"]["id"], "run-3");
  // 0 and 101 are refused as out of range, while "abc" and "1.5" are not whole numbers.
  for (const char* bad : {"0", "101", "abc", "1.5"}) {
    EXPECT_EQ(client.get(path(id, "/runs?limit=") + bad, owner.access_token).status, 400u) << bad;
  }
}

TEST_F(RoutinesTest, ABotSetsUpARoutineInAChatForItsOwnWorkspace) {
  const std::string other_org = paid_workspace(client, stranger, "Elsewhere");
  const std::string other_bot = create_bot(client, stranger, other_org, "Bo", "Helper");
  // Turn frames and workspace events are read on separate sockets, since a turn's reader skips
  // everything else.
  ChatSocket watch(service.port());
  watch.send({{"action", "subscribe"}, {"org_id", org}}, owner.access_token);
  watch.expect("subscribed");
  ChatSocket socket(service.port());
  // The device's time zone is used when the service knows it, else UTC.
  struct Case {
    std::string message;
    std::string zone;
    std::string name;
    std::string timezone;
  };
  // The first case names the routine and gives a known zone. The second gives no name, so the
  // default is used, and an unknown zone, so UTC is used.
  for (const auto& c : std::vector<Case>{
           {"/demo routine Weekly numbers", "Asia/Tokyo", "Weekly numbers", "Asia/Tokyo"},
           {"/demo routine", "Mars/Olympus_Mons", "Morning briefing", "UTC"},
       }) {
    socket.send(
        {{"action", "message"}, {"agent_id", bot}, {"message", c.message}, {"timezone", c.zone}},
        owner.access_token);
    // The queued frame gives the turn id, and turn then reads that turn's frames until it ends.
    auto frames = socket.turn(socket.expect("queued")["turn_id"]);
    ASSERT_EQ(frames.back()["type"], "done") << frames.back().dump();
    EXPECT_NE(delta_text(frames).find(c.name), std::string::npos) << delta_text(frames);
    auto changed = watch.expect("routines_changed");
    EXPECT_EQ(changed["routine"]["name"], c.name);
    // A routine set up in chat records "bot" rather than a user id.
    EXPECT_EQ(changed["routine"]["created_by"], "bot");
    EXPECT_EQ(changed["routine"]["agent_id"], bot);
    EXPECT_EQ(changed["routine"]["timezone"], c.timezone);
    EXPECT_TRUE(changed["routine"]["enabled"]);
    EXPECT_TRUE(changed["routine"].contains("next_run_at"));
  }
  EXPECT_EQ(list().size(), 2u);

  // Another workspace's bot sets its routine up in its own workspace only.
  ChatSocket theirs(service.port());
  // This message sends no timezone.
  theirs.send({{"action", "message"}, {"agent_id", other_bot}, {"message", "/demo routine"}},
              stranger.access_token);
  auto frames = theirs.turn(theirs.expect("queued")["turn_id"]);
  ASSERT_EQ(frames.back()["type"], "done") << frames.back().dump();
  // The owner's workspace still has only its two routines.
  EXPECT_EQ(list().size(), 2u);
  auto their_list = client.get("/api/v1/routines?org_id=" + other_org, stranger.access_token);
  ASSERT_EQ(their_list.data().size(), 1u) << their_list.body;
  EXPECT_EQ(their_list.data()[0]["agent_id"], other_bot);
}

}  // namespace
}  // namespace korvi::service::testing
