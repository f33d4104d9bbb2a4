// A group's conversation on the chat socket: who answers, hand-offs between bots, other people's
// messages, and a person removed while a bot is answering.
#include <gtest/gtest.h>

#include "groups/answerer.hpp"
#include "support/chat_socket.hpp"
#include "support/flows.hpp"
#include "support/service_process.hpp"

namespace korvi::service::testing {
namespace {

// Calls answering_bot directly, without the service, for each mode and message in the table.
TEST(GroupAnswerer, PicksTheMentionedTheLeadOrTheMostRelevantBot) {
  const std::vector<groups::Candidate> bots = {
      {"nova", "Nova", "Outbound sales", "Write cold emails to leads and book demos."},
      {"rhea", "Rhea", "Research", "Dig through papers, markets and competitors."},
      {"lex", "Lex", "Legal", "Review contracts, terms and privacy policies."},
      {"lex2", "Lex Junior", "Paralegal", "File the paperwork."},
  };
  struct Case {
    std::string text;
    std::string mode;
    std::string lead;
    std::string expected;
  };
  const Case cases[] = {
      // Mentions win in both modes, at the start or after white space, in any case.
      {"@Rhea what do you think?", "LEAD", "nova", "rhea"},
      {"so @rhea, thoughts", "AUTO", "nova", "rhea"},
      {"@Lex Junior file it", "AUTO", "nova", "lex2"},  // the longest name
      {"@Lex please look", "AUTO", "nova", "lex"},
      {"mail@Rhea.com is not a mention", "LEAD", "nova", "nova"},
      {"@Rheanna is nobody", "LEAD", "lex", "lex"},
      // Without a mention: LEAD asks the lead, AUTO the bot whose words match.
      {"Review this contract", "LEAD", "nova", "nova"},
      {"Review this contract for privacy terms", "AUTO", "nova", "lex"},
      {"Who are our competitors in this market?", "AUTO", "nova", "rhea"},
      {"Book a demo with the new leads", "AUTO", "rhea", "nova"},
      // Nothing matches, or a tie: the lead.
      {"Good morning!", "AUTO", "rhea", "rhea"},
      {"contracts or markets", "AUTO", "rhea", "rhea"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(groups::answering_bot(c.text, bots, c.mode, c.lead), c.expected) << c.text;
  }
}

class GroupChatTest : public ::testing::Test {
 protected:
  // The pace defaults to "0" ms, so replies stream at once; the slow fixture passes "10" to give a
  // removal time to land mid-reply.
  explicit GroupChatTest(const std::string& pace_ms = "0") : service({"--bot-pace-ms", pace_ms}) {}

  ServiceProcess service;
  Client client{service.port()};
  Account pat = sign_up(client, "pat@example.com", "Pat Doe");
  Account bob = sign_up(client, "bob@example.com", "Bob Baker");
  Account sam = sign_up(client, "sam@example.com", "Sam Stranger");
  std::string org = paid_workspace(client, pat, "Acme", "TEAM", 5);
  std::string nova = create_bot(client, pat, org, "Nova", "Outbound sales",
                                "Write cold emails to leads and book demos.");
  std::string rhea = create_bot(client, pat, org, "Rhea", "Research",
                                "Dig through papers, markets and competitors.");
  std::string group;

  // Bob is invited and accepts before the group is made, so he can be added to it; Sam stays
  // outside the workspace and the group.
  void SetUp() override {
    auto invited = client.post(org_path(org, "/members"),
                               {{"email", bob.email}, {"role", "MEMBER"}}, pat.access_token);
    ASSERT_EQ(
        client
            .post("/api/v1/organizations/invites/" + invited.data().value("id", "") + "/accept",
                  nullptr, bob.access_token)
            .status,
        200u);
    auto made = client.post("/api/v1/groups",
                            {{"org_id", org},
                             {"name", "Launch"},
                             {"bot_ids", {nova, rhea}},
                             {"user_ids", {bob.user_id}},
                             {"reply_mode", "AUTO"}},
                            pat.access_token);
    ASSERT_EQ(made.status, 201u) << made.body;
    group = made.data()["id"];
  }
  // The session frame that open answers with carries the group's history, which tests read from
  // its messages.
  Json open(ChatSocket& socket, const Account& who) {
    socket.send({{"action", "open"}, {"group_id", group}}, who.access_token);
    return socket.expect("session");
  }
  // The turn id from the queued frame is what later frames of the reply are matched by.
  std::string say(ChatSocket& socket, const Account& who, const std::string& text) {
    socket.send({{"action", "message"}, {"group_id", group}, {"message", text}}, who.access_token);
    auto queued = socket.expect("queued");
    EXPECT_EQ(queued["group_id"], group);
    return queued.value("turn_id", "");
  }
};

TEST_F(GroupChatTest, TheChosenBotAnswersEveryoneAndHistoryKeepsWhoWroteWhat) {
  ChatSocket pats(service.port());
  ChatSocket bobs(service.port());
  EXPECT_EQ(open(pats, pat)["messages"], Json::array());
  open(bobs, bob);

  const auto turn = say(pats, pat, "@Rhea how big is the market?");
  // Bob's socket gets Pat's message as a user_message naming the sender.
  auto mirrored = bobs.expect("user_message");
  EXPECT_EQ(mirrored["from_user"], Json({{"id", pat.user_id}, {"name", "Pat Doe"}}));
  EXPECT_EQ(mirrored["group_id"], group);
  // Both sockets receive the same turn, answered by the mentioned bot and not handed on.
  for (auto* socket : {&pats, &bobs}) {
    auto frames = socket->turn(turn);
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.front()["type"], "group_turn");
    EXPECT_EQ(frames.front()["bot"]["id"], rhea);
    EXPECT_FALSE(frames.front().contains("handed_by"));
    for (const auto& f : frames) {
      EXPECT_EQ(f["group_id"], group) << f.dump();
      // Every frame names the group and never an agent_id, which appears only in the stored
      // history.
      EXPECT_FALSE(f.contains("agent_id")) << f.dump();
    }
    EXPECT_NE(delta_text(frames).find("I'm Rhea"), std::string::npos);
    EXPECT_EQ(frames.back()["type"], "done");
  }
  // Without a mention in AUTO, the bot whose instructions match answers.
  const auto second = say(bobs, bob, "Write cold emails to the new leads");
  EXPECT_EQ(bobs.turn(second).front()["bot"]["id"], nova);

  ChatSocket later(service.port());
  auto messages = open(later, bob)["messages"];
  // The history from a new socket holds four entries in order: Pat's question, Rhea's reply, Bob's
  // message, Nova's reply.
  ASSERT_EQ(messages.size(), 4u) << messages.dump();
  EXPECT_EQ(messages[0]["from_user"]["id"], pat.user_id);
  EXPECT_EQ(messages[1]["agent_id"], rhea);
  EXPECT_EQ(messages[2]["from_user"]["name"], "Bob Baker");
  EXPECT_EQ(messages[3]["agent_id"], nova);
}

TEST_F(GroupChatTest, ABotHandsTheConversationToAnotherWhichAnswersNext) {
  ChatSocket socket(service.port());
  open(socket, pat);
  // "/demo handoff Rhea" makes Nova answer with a hand-off; the service then starts a new turn
  // with its own id, answered by Rhea and marked handed_by Nova.
  const auto turn = say(socket, pat, "@Nova /demo handoff Rhea");
  auto first = socket.turn(turn);
  EXPECT_EQ(first.front()["bot"]["id"], nova);
  EXPECT_NE(delta_text(first).find("Handing this to Rhea"), std::string::npos);
  auto handed = socket.expect("group_turn");
  EXPECT_NE(handed["turn_id"], turn);
  EXPECT_EQ(handed["bot"]["id"], rhea);
  EXPECT_EQ(handed["handed_by"]["name"], "Nova");
  auto second = socket.turn(handed["turn_id"]);
  EXPECT_NE(delta_text(second).find("I'm Rhea"), std::string::npos);

  // Reopening gives three messages, and Rhea's reply records Nova as the one who asked.
  auto messages = open(socket, pat)["messages"];
  ASSERT_EQ(messages.size(), 3u) << messages.dump();
  EXPECT_EQ(messages[2]["agent_id"], rhea);
  EXPECT_EQ(messages[2]["asked_by"]["id"], nova);
}

// Bots answer slowly here, so a removal lands while the reply streams.
class SlowGroupChatTest : public GroupChatTest {
 protected:
  SlowGroupChatTest() : GroupChatTest("10") {}
};

TEST_F(SlowGroupChatTest, OutsidersAreRefusedAndSomeoneRemovedMidTurnHearsNoMore) {
  ChatSocket strangers(service.port());
  strangers.send({{"action", "open"}, {"group_id", group}}, sam.access_token);
  // An outsider opening the group gets NOT_FOUND with the group's id.
  auto refused = strangers.expect("error");
  EXPECT_EQ(refused["code"], "NOT_FOUND");
  EXPECT_EQ(refused["group_id"], group);

  ChatSocket pats(service.port());
  ChatSocket bobs(service.port());
  open(pats, pat);
  open(bobs, bob);
  const auto turn = say(pats, pat, "/demo long");
  // Waiting until Bob sees the turn start puts the removal in the middle of the slow reply.
  bobs.expect("group_turn");
  ASSERT_EQ(
      client.del("/api/v1/groups/" + group + "/people/" + bob.user_id, pat.access_token).status,
      200u);
  auto frames = pats.turn(turn);
  EXPECT_EQ(frames.back()["type"], "done");
  // Bob's connection gets nothing of the turn after the removal: no end of it in what is left.
  while (auto f = bobs.next(std::chrono::milliseconds(300))) {
    EXPECT_FALSE(f->value("type", "") == "done" && f->value("turn_id", "") == turn) << f->dump();
  }
  // After the removal Bob is refused like an outsider, with NOT_FOUND.
  bobs.send({{"action", "message"}, {"group_id", group}, {"message", "hello?"}}, bob.access_token);
  EXPECT_EQ(bobs.expect("error")["code"], "NOT_FOUND");
}

}  // namespace
}  // namespace korvi::service::testing
