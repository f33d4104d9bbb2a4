// A routine's conversation through the real service: runs kept and replayed to members only,
// catching up with a run in progress, runs that stop to ask their person, the notices of runs,
// and writing to the routine's bot.
#include <gtest/gtest.h>

#include <string>

#include "support/chat_socket.hpp"
#include "support/flows.hpp"
#include "support/service_process.hpp"

namespace korvi::service::testing {
namespace {

// Runs routines end to end against a service with a test clock and checks the conversation a
// routine keeps: replies from runs, notices when runs finish, fail or wait for a decision, and
// messages written to the routine's bot. The fixture gives an owner a paid workspace and a bot,
// and SetUp subscribes its socket to the workspace so that frames such as routines_changed reach
// it. The made helper creates a daily 09:00 UTC routine and run_now starts it at once.
// announced_with_run reads routines_changed frames until the latest run has a given status, and
// open opens the routine's conversation on another socket. RoutineCatchUpTest reuses all of this
// with a 5 ms bot pace.
class RoutineActivityTest : public ::testing::Test {
 protected:
  // The pace is a constructor argument so a subclass can slow the bot; --test-clock is passed
  // every time.
  explicit RoutineActivityTest(const std::string& pace = "0")
      : service({"--bot-pace-ms", pace, "--test-clock"}) {}

  ServiceProcess service;
  Client client{service.port()};
  Account owner = sign_up(client, "owner@example.com", "Olga Owner");
  std::string org = paid_workspace(client, owner, "Acme");
  std::string bot = create_bot(client, owner, org, "Ada", "Planner");
  ChatSocket socket{service.port()};

  // SetUp runs after every field, org included, is initialised, so the subscription can name the
  // workspace.
  void SetUp() override {
    socket.send({{"action", "subscribe"}, {"org_id", org}}, owner.access_token);
    socket.expect("subscribed");
  }
  std::string made(const std::string& instructions, bool notify = true) {
    auto answer = client.post("/api/v1/routines",
                              {{"org_id", org},
                               {"agent_id", bot},
                               {"name", "Briefing"},
                               {"instructions", instructions},
                               {"schedule", {{"frequency", "daily"}, {"time", "09:00"}}},
                               {"timezone", "UTC"},
                               {"notify_when_done", notify}},
                              owner.access_token);
    EXPECT_EQ(answer.status, 201u) << answer.body;
    // Gives an empty id if the answer has none, so a failed create shows up as later mismatches.
    return answer.data().value("id", "");
  }
  Json run_now(const std::string& id) {
    auto started =
        client.post("/api/v1/routines/" + id + "/run", Json::object(), owner.access_token);
    EXPECT_EQ(started.status, 200u) << started.body;
    return started.data();
  }
  // The routine as announced once its latest run reached `status`.
  Json announced_with_run(const std::string& status) {
    // Reads up to 40 routines_changed frames, skipping any whose last_run is absent or in another
    // status, so earlier states are passed over on the way to the wanted one.
    for (int i = 0; i < 40; ++i) {
      auto frame = socket.expect("routines_changed");
      const auto& run = frame["routine"]["last_run"];
      if (run.is_object() && run["status"] == status) return frame["routine"];
    }
    ADD_FAILURE() << "no run reached " << status;
    return {};
  }
  Json open(ChatSocket& on, const std::string& id, const Account& who) {
    on.send({{"action", "open"}, {"routine_id", id}}, who.access_token);
    // Returns the first frame after the open, or null Json if none came, so callers check its
    // type.
    return on.next().value_or(Json());
  }
  Json notifications() {
    return client.get("/api/v1/notifications", owner.access_token).data()["notifications"];
  }
};

TEST_F(RoutineActivityTest, ARunsReplyStaysInTheConversationThatOnlyMembersOpen) {
  const auto id = made("Good morning");
  const auto run = run_now(id);
  // Waits for the run to reach done before opening, so the session already holds the stored reply.
  announced_with_run("done");

  ChatSocket other(service.port());
  auto session = open(other, id, owner);
  ASSERT_EQ(session["type"], "session") << session.dump();
  EXPECT_EQ(session["routine_id"], id);
  ASSERT_EQ(session["messages"].size(), 1u);
  const auto& reply = session["messages"][0];
  EXPECT_EQ(reply["sender_type"], "AGENT");
  EXPECT_EQ(reply["agent_id"], bot);
  // The stored reply carries the run's turn_id, which ties the message to its run.
  EXPECT_EQ(reply["turn_id"], run["turn_id"]);
  EXPECT_FALSE(reply["content"].get<std::string>().empty());

  // Asked to hear when it is done, the person is told, and the notice leads to the routine.
  const auto told = notifications();
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0]["kind"], "routine");
  EXPECT_EQ(told[0]["title"], "Briefing is done");
  EXPECT_EQ(told[0]["data"]["screen"], "routine");
  EXPECT_EQ(told[0]["data"]["routine_id"], id);
  EXPECT_EQ(told[0]["data"]["turn_id"], run["turn_id"]);

  Account bob = sign_up(client, "bob@example.com", "Bob");
  ChatSocket bobs(service.port());
  // `bob` is not a member: open, message and stop each get one NOT_FOUND error frame naming the
  // routine.
  for (const char* action : {"open", "message", "stop"}) {
    bobs.send(
        {{"action", action}, {"routine_id", id}, {"message", "hi"}, {"turn_id", run["turn_id"]}},
        bob.access_token);
    auto refused = bobs.expect("error");
    EXPECT_EQ(refused["code"], "NOT_FOUND") << action;
    EXPECT_EQ(refused["routine_id"], id) << action;
  }
}

TEST_F(RoutineActivityTest, AFailedRunAlwaysNotifiesAndAFinishedOneOnlyWhenAsked) {
  const auto quiet = made("Good morning", false);
  run_now(quiet);
  announced_with_run("done");
  const auto failing = made("/demo error", false);
  run_now(failing);
  announced_with_run("failed");

  // Neither routine asked to be told when done, yet the failing run still makes a failure notice
  // while the quiet one makes none, so exactly one is listed.
  const auto told = notifications();
  ASSERT_EQ(told.size(), 1u) << told.dump();
  EXPECT_EQ(told[0]["kind"], "failure");
  EXPECT_EQ(told[0]["title"], "Briefing failed");
  EXPECT_EQ(told[0]["body"], "The bot could not answer right now.");
  EXPECT_EQ(told[0]["data"]["routine_id"], failing);
}

TEST_F(RoutineActivityTest, ARunThatAsksWaitsForItsPersonOnTheApprovalsScreen) {
  const auto id = made("/demo permission", false);
  const auto run = run_now(id);
  // The permission request reaches the subscribed socket carrying the routine id and the run's
  // turn id.
  const auto asked = socket.expect("permission_request");
  EXPECT_EQ(asked["routine_id"], id);
  EXPECT_EQ(asked["turn_id"], run["turn_id"]);
  announced_with_run("waiting");

  auto pending = client.get("/api/v1/chat/approvals", owner.access_token).data();
  ASSERT_EQ(pending.size(), 1u) << pending.dump();
  EXPECT_EQ(pending[0]["routine_id"], id);
  EXPECT_EQ(pending[0]["turn_id"], run["turn_id"]);
  const auto told = notifications();
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0]["kind"], "approval");
  EXPECT_EQ(told[0]["title"], "Ada needs a yes for Briefing");
  EXPECT_EQ(told[0]["data"]["screen"], "routine");

  // Answered from another connection, as the Approvals screen does, the run carries on.
  ChatSocket other(service.port());
  // The decision comes from a socket that never opened the routine; the run then reaches done and
  // the approvals list is empty.
  other.send({{"action", "permission"},
              {"routine_id", id},
              {"turn_id", run["turn_id"]},
              {"call_id", asked["call_id"]},
              {"decision", "allow_once"}},
             owner.access_token);
  announced_with_run("done");
  EXPECT_EQ(client.get("/api/v1/chat/approvals", owner.access_token).data(), Json::array());
}

TEST_F(RoutineActivityTest, WritingToTheRoutinesBotGetsAReplyKeptInItsConversation) {
  const auto id = made("Good morning", false);
  socket.send({{"action", "message"}, {"routine_id", id}, {"message", "What do you do?"}},
              owner.access_token);
  // A message to the routine is queued, mirrored on the subscribed socket as user_message with the
  // sender's name, then streamed until done.
  const auto queued = socket.expect("queued");
  EXPECT_EQ(queued["routine_id"], id);
  const std::string turn_id = queued["turn_id"];
  const auto mirrored = socket.expect("user_message");
  EXPECT_EQ(mirrored["from_user"]["name"], "Olga Owner");
  const auto frames = socket.turn(turn_id);
  EXPECT_EQ(frames.back()["type"], "done");
  EXPECT_FALSE(delta_text(frames).empty());

  ChatSocket other(service.port());
  auto session = open(other, id, owner);
  ASSERT_EQ(session["messages"].size(), 2u) << session.dump();
  EXPECT_EQ(session["messages"][0]["sender_type"], "USER");
  EXPECT_EQ(session["messages"][0]["content"], "What do you do?");
  // The stored reply equals the text delta_text gathers from the turn's frames.
  EXPECT_EQ(session["messages"][1]["content"], delta_text(frames));
  // A reply is not a run: the routine's runs stay empty.
  EXPECT_EQ(client.get("/api/v1/routines/" + id + "/runs", owner.access_token).data(),
            Json::array());
}

class RoutineCatchUpTest : public RoutineActivityTest {
 protected:
  // A 5 ms pace keeps the long demo reply streaming while a second socket opens the routine.
  RoutineCatchUpTest() : RoutineActivityTest("5") {}
};

TEST_F(RoutineCatchUpTest, OpeningDuringARunShowsItsFramesSoFarThenTheRestOnce) {
  const auto id = made("/demo long", false);
  const auto run = run_now(id);
  // Two deltas on the subscribed socket show that the run is already streaming before `late`
  // opens.
  socket.expect("delta");
  socket.expect("delta");

  ChatSocket late(service.port());
  auto session = open(late, id, owner);
  ASSERT_EQ(session["type"], "session");
  // A run still in progress has no stored message yet; `late` then gets the run's frames through
  // turn() up to done.
  EXPECT_TRUE(session["messages"].empty());
  const auto frames = late.turn(run["turn_id"]);
  ASSERT_EQ(frames.back()["type"], "done");

  ChatSocket after(service.port());
  auto kept = open(after, id, owner);
  ASSERT_EQ(kept["messages"].size(), 1u);
  // A fresh open after the run shows one stored message equal to the streamed text.
  EXPECT_EQ(delta_text(frames), kept["messages"][0]["content"]);
}

}  // namespace
}  // namespace korvi::service::testing
