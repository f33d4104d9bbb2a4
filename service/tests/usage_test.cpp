// Usage through the real service: turns that run a tiny week out, the cheaper model, top-ups
// bought on the local payment page, member caps, turns asked for at once, and bad input.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <thread>
#include <vector>

#include "support/chat_socket.hpp"
#include "support/flows.hpp"
#include "support/service_process.hpp"

namespace korvi::service::testing {
namespace {

using std::chrono::milliseconds;

// Twenty units a week: as much as one turn can cost, so a turn or a few run the week out.
constexpr int kAllowance = 20;

class UsageTest : public ::testing::Test {
 protected:
  ServiceProcess service{{"--bot-pace-ms", "0", "--usage-allowance", std::to_string(kAllowance)}};
  Client client{service.port()};
  Account owner = sign_up(client, "owner@example.com", "Olga Owner");
  Account bob = sign_up(client, "bob@example.com", "Bob Member");
  std::string org = paid_workspace(client, owner, "Acme", "TEAM", 3);
  std::string bot = create_bot(client, owner, org, "Ada", "Planner");

  void SetUp() override {
    auto invited =
        client.post(org_path(org, "/members"), {{"email", bob.email}}, owner.access_token);
    ASSERT_EQ(invited.status, 201u) << invited.body;
    ASSERT_EQ(client
                  .post("/api/v1/organizations/invites/" + invited.data()["id"].get<std::string>() +
                            "/accept",
                        nullptr, bob.access_token)
                  .status,
              200u);
  }

  // Sends a message and returns the turn's last frame: `done`, or the `error` that refused it.
  static Json turn(ChatSocket& socket, const Account& who, const std::string& to) {
    socket.send({{"action", "message"}, {"agent_id", to}, {"message", "Plan my week"}},
                who.access_token);
    for (;;) {
      auto frame = socket.next();
      if (!frame) return Json{{"type", "timeout"}};
      const auto type = frame->value("type", "");
      if (type == "error" || type == "done") return *frame;
    }
  }
  // The summary once the last turn's charge is in: turns are charged just after their `done`
  // goes out, so it is read until it stops changing.
  Json summary(const Account& who) {
    Json last = client.get(org_path(org, "/usage"), who.access_token).data();
    for (int i = 0; i < 50; ++i) {
      std::this_thread::sleep_for(milliseconds(20));
      Json again = client.get(org_path(org, "/usage"), who.access_token).data();
      if (again == last) return again;
      last = std::move(again);
    }
    return last;
  }
  Response settings(const Json& body, const Account& who) {
    return client.send("PUT", org_path(org, "/usage/settings"), body.dump(), who.access_token);
  }
  // Runs owner turns until one is refused; returns the refusal.
  Json run_out(ChatSocket& socket, const Account& who) {
    for (int i = 0; i < 30; ++i) {
      auto end = turn(socket, who, bot);
      if (end["type"] == "error") return end;
      summary(who);
    }
    ADD_FAILURE() << "the week never ran out";
    return {};
  }
  std::string buy(const std::string& pack) {
    auto bought =
        client.post(org_path(org, "/billing/top-ups"), {{"pack_id", pack}}, owner.access_token);
    EXPECT_EQ(bought.status, 201u) << bought.body;
    return path_of(bought.data()["checkout_url"].get<std::string>()) + "/pay";
  }
};

TEST_F(UsageTest, AUsedUpWeekStopsTurnsUntilTheCheaperModelOrATopUp) {
  ChatSocket socket(service.port());
  auto fresh = summary(owner);
  EXPECT_EQ(fresh["metered"], true);
  EXPECT_EQ(fresh["state"], "OK");
  EXPECT_EQ(fresh["percent_used"], 0);
  EXPECT_EQ(fresh["plan_name"], "Team");
  EXPECT_EQ(fresh["can_manage"], true);
  EXPECT_EQ(fresh["member_cap_percent"], nullptr);
  EXPECT_EQ(fresh["top_up_packs"].size(), 3u);

  auto refused = run_out(socket, owner);
  EXPECT_EQ(refused["code"], "USAGE_LIMIT_REACHED");
  EXPECT_EQ(refused["message"].get<std::string>().rfind(
                "This workspace has used its usage for the week", 0),
            0u)
      << refused.dump();
  auto out = summary(owner);
  EXPECT_EQ(out["state"], "EXHAUSTED");
  EXPECT_GE(out["percent_used"].get<double>(), 100);
  EXPECT_EQ(out["on_cheaper_model"], false);
  EXPECT_EQ(out["you_percent"], out["percent_used"]);
  // Everyone in the workspace is stopped, and a member sees no one else's share.
  ChatSocket bobs(service.port());
  EXPECT_EQ(turn(bobs, bob, bot)["code"], "USAGE_LIMIT_REACHED");
  auto theirs = summary(bob);
  EXPECT_EQ(theirs["can_manage"], false);
  EXPECT_FALSE(theirs.contains("members"));
  EXPECT_EQ(theirs["you_percent"], 0);

  // With the fallback on, bots answer on the cheaper model, which draws nothing from the week.
  auto on = settings({{"cheaper_model_fallback", true}, {"member_cap_percent", nullptr}}, owner);
  ASSERT_EQ(on.status, 200u) << on.body;
  EXPECT_EQ(on.data()["on_cheaper_model"], true);
  EXPECT_EQ(turn(socket, owner, bot)["type"], "done");
  auto cheaper = summary(owner);
  EXPECT_EQ(cheaper["on_cheaper_model"], true);
  EXPECT_EQ(cheaper["percent_used"], out["percent_used"]);
  ASSERT_EQ(
      settings({{"cheaper_model_fallback", false}, {"member_cap_percent", nullptr}}, owner).status,
      200u);
  EXPECT_EQ(turn(socket, owner, bot)["code"], "USAGE_LIMIT_REACHED");

  // A top-up of a whole week, paid on the local page, lets the bots answer again. Paying the same
  // checkout again adds nothing.
  const auto pay = buy("top-up-100");
  EXPECT_EQ(client.send("POST", pay, "", "", "text/plain").status, 200u);
  auto topped = summary(owner);
  EXPECT_NE(topped["state"], "EXHAUSTED");
  // What the week drew past its own allowance came out of the credit.
  EXPECT_NEAR(topped["credit_percent"].get<double>() + topped["budget_percent"].get<double>(), 200,
              0.2);
  EXPECT_EQ(client.send("POST", pay, "", "", "text/plain").status, 404u);
  EXPECT_EQ(summary(owner), topped);
  EXPECT_EQ(turn(socket, owner, bot)["type"], "done");
  EXPECT_LT(summary(owner)["credit_percent"].get<double>(), topped["credit_percent"].get<double>());
}

TEST_F(UsageTest, AMemberCapStopsThatMemberOnly) {
  // A quarter of the week is five units: Bob runs out of his share long before the week ends.
  auto capped = settings({{"cheaper_model_fallback", false}, {"member_cap_percent", 25}}, owner);
  ASSERT_EQ(capped.status, 200u) << capped.body;
  EXPECT_EQ(capped.data()["member_cap_percent"], 25);
  ChatSocket bobs(service.port());
  auto refused = run_out(bobs, bob);
  EXPECT_EQ(refused["code"], "MEMBER_USAGE_LIMIT_REACHED");
  EXPECT_EQ(refused["message"].get<std::string>().rfind(
                "You've used your share of this workspace's usage", 0),
            0u)
      << refused.dump();
  auto mine = summary(bob);
  EXPECT_GE(mine["you_percent"].get<double>(), 25);
  EXPECT_NE(mine["state"], "EXHAUSTED");
  // A group chat is no way around the cap: Bob's message there is refused and not kept.
  const auto other = create_bot(client, owner, org, "Rhea", "Research");
  auto made = client.post("/api/v1/groups",
                          {{"org_id", org},
                           {"name", "Launch"},
                           {"bot_ids", {bot, other}},
                           {"user_ids", {bob.user_id}},
                           {"reply_mode", "LEAD"},
                           {"lead_bot_id", bot}},
                          owner.access_token);
  ASSERT_EQ(made.status, 201u) << made.body;
  const std::string group = made.data()["id"];
  bobs.send({{"action", "message"}, {"group_id", group}, {"message", "Plan my week"}},
            bob.access_token);
  auto in_group = bobs.expect("error");
  EXPECT_EQ(in_group["code"], "MEMBER_USAGE_LIMIT_REACHED") << in_group.dump();
  bobs.send({{"action", "open"}, {"group_id", group}}, bob.access_token);
  EXPECT_EQ(bobs.expect("session")["messages"], Json::array());

  // The owner drew nothing yet and still gets answers; the members list puts Bob first.
  ChatSocket socket(service.port());
  EXPECT_EQ(turn(socket, owner, bot)["type"], "done");
  auto all = summary(owner);
  ASSERT_EQ(all["members"].size(), 2u);
  EXPECT_EQ(all["members"][0]["user_id"], bob.user_id);
  EXPECT_EQ(all["members"][0]["name"], "Bob Member");
  EXPECT_EQ(all["members"][0]["email"], bob.email);
  EXPECT_EQ(all["members"][0]["percent"], mine["you_percent"]);
  EXPECT_EQ(all["members"][1]["user_id"], owner.user_id);

  // Lifting the cap lets Bob go on.
  ASSERT_EQ(
      settings({{"cheaper_model_fallback", false}, {"member_cap_percent", nullptr}}, owner).status,
      200u);
  EXPECT_EQ(turn(bobs, bob, bot)["type"], "done");
}

TEST_F(UsageTest, RoutineRunsDrawFromTheWeekAndFailOnceItIsUsedUp) {
  auto made = client.post("/api/v1/routines",
                          {{"org_id", org},
                           {"agent_id", bot},
                           {"name", "Check"},
                           {"instructions", "Check the inbox"},
                           {"schedule", {{"frequency", "daily"}, {"time", "08:00"}}},
                           {"timezone", "UTC"}},
                          owner.access_token);
  ASSERT_EQ(made.status, 201u) << made.body;
  const std::string runs = "/api/v1/routines/" + made.data()["id"].get<std::string>() + "/runs";
  // Starts a run and waits for it to end; returns the run.
  auto run_now = [&] {
    auto started = client.post("/api/v1/routines/" + made.data()["id"].get<std::string>() + "/run",
                               Json::object(), owner.access_token);
    EXPECT_EQ(started.status, 200u) << started.body;
    for (int i = 0; i < 250; ++i) {
      auto last = client.get(runs + "?limit=1", owner.access_token).data()[0];
      if (last["status"] != "queued" && last["status"] != "running") return last;
      std::this_thread::sleep_for(milliseconds(20));
    }
    return Json{};
  };
  EXPECT_EQ(run_now()["status"], "done");
  EXPECT_GT(summary(owner)["you_percent"].get<double>(), 0);

  ChatSocket socket(service.port());
  run_out(socket, owner);
  auto refused = run_now();
  EXPECT_EQ(refused["status"], "failed") << refused.dump();
  EXPECT_EQ(refused["summary"].get<std::string>().rfind("This workspace has used its usage", 0), 0u)
      << refused.dump();
}

TEST(UsageConcurrency, TurnsAskedForTogetherNearTheLimitOverspendByOneTurnAtMost) {
  // Replies are paced, so every ask arrives while the first turn still runs. The first charged
  // takes the most a turn can cost, so the others are refused rather than all drawing past the
  // week's end.
  ServiceProcess service{{"--bot-pace-ms", "20", "--usage-allowance", std::to_string(kAllowance)}};
  Client client{service.port()};
  auto owner = sign_up(client, "owner@example.com", "Olga Owner");
  auto org = paid_workspace(client, owner, "Acme", "TEAM", 3);
  std::array<std::string, 4> bots;
  for (std::size_t i = 0; i < bots.size(); ++i) {
    bots.at(i) = create_bot(client, owner, org, "Bot " + std::to_string(i));
  }
  std::array<std::string, 4> ends;
  std::vector<std::thread> askers;
  for (std::size_t i = 0; i < ends.size(); ++i) {
    askers.emplace_back([&, i] {
      ChatSocket own(service.port());
      own.send({{"action", "message"}, {"agent_id", bots.at(i)}, {"message", "Plan my week"}},
               owner.access_token);
      for (;;) {
        auto frame = own.next(std::chrono::seconds(30));
        if (!frame) break;
        if (frame->value("type", "") == "done") ends.at(i) = "done";
        if (frame->value("type", "") == "error") ends.at(i) = frame->value("code", "");
        if (!ends.at(i).empty()) break;
      }
    });
  }
  for (auto& t : askers) t.join();
  EXPECT_EQ(std::count(ends.begin(), ends.end(), "done"), 1);
  EXPECT_EQ(std::count(ends.begin(), ends.end(), "USAGE_LIMIT_REACHED"), 3);
  auto week = client.get(org_path(org, "/usage"), owner.access_token).data();
  EXPECT_LE(week["budget_percent"].get<double>(), 200);
}

TEST_F(UsageTest, BadSettingsAndOutsidersChangeNothing) {
  ASSERT_EQ(settings({{"cheaper_model_fallback", true}, {"member_cap_percent", 50}}, owner).status,
            200u);
  const struct {
    const char* what;
    Json body;
  } cases[] = {
      {"cap below 0", {{"cheaper_model_fallback", false}, {"member_cap_percent", -1}}},
      {"cap above 100", {{"cheaper_model_fallback", false}, {"member_cap_percent", 101}}},
      {"cap as text", {{"cheaper_model_fallback", false}, {"member_cap_percent", "50"}}},
      {"cap a fraction", {{"cheaper_model_fallback", false}, {"member_cap_percent", 12.5}}},
      {"cap missing", {{"cheaper_model_fallback", false}}},
      {"fallback missing", {{"member_cap_percent", 25}}},
      {"fallback as text", {{"cheaper_model_fallback", "yes"}, {"member_cap_percent", 25}}},
      {"unknown time zone",
       {{"cheaper_model_fallback", false},
        {"member_cap_percent", 25},
        {"reset_timezone", "Mars/Base"}}},
      {"not an object", Json::array()},
  };
  for (const auto& c : cases) {
    auto r = settings(c.body, owner);
    EXPECT_EQ(r.status, 400u) << c.what;
    EXPECT_EQ(r.code(), "INVALID_REQUEST_BODY") << c.what;
  }
  auto kept = summary(owner);
  EXPECT_EQ(kept["cheaper_model_fallback"], true);
  EXPECT_EQ(kept["member_cap_percent"], 50);

  // A member may read but not change; an outsider learns nothing of the workspace.
  auto by_member =
      settings({{"cheaper_model_fallback", false}, {"member_cap_percent", nullptr}}, bob);
  EXPECT_EQ(by_member.status, 403u);
  EXPECT_EQ(by_member.code(), "FORBIDDEN");
  auto stranger = sign_up(client, "stranger@example.com", "Sam Stranger");
  EXPECT_EQ(client.get(org_path(org, "/usage"), stranger.access_token).code(), "NOT_FOUND");
  EXPECT_EQ(settings({{"cheaper_model_fallback", false}, {"member_cap_percent", nullptr}}, stranger)
                .code(),
            "NOT_FOUND");
  EXPECT_EQ(summary(owner), kept);

  // The reset's time zone is the workspace's choice; the week then ends on its Monday midnight.
  auto zoned = settings({{"cheaper_model_fallback", true},
                         {"member_cap_percent", 50},
                         {"reset_timezone", "Asia/Kolkata"}},
                        owner);
  ASSERT_EQ(zoned.status, 200u) << zoned.body;
  EXPECT_EQ(zoned.data()["reset_timezone"], "Asia/Kolkata");
  EXPECT_EQ(zoned.data()["resets_at"].get<std::string>().substr(10, 9), "T18:30:00")
      << zoned.data()["resets_at"];

  EXPECT_EQ(
      client.post(org_path(org, "/billing/top-ups"), {{"pack_id", "nope"}}, owner.access_token)
          .code(),
      "UNKNOWN_TOP_UP_PACK");
  EXPECT_EQ(
      client.post(org_path(org, "/billing/top-ups"), {{"pack_id", "top-up-25"}}, bob.access_token)
          .code(),
      "FORBIDDEN");
}

}  // namespace
}  // namespace korvi::service::testing
