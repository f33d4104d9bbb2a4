// Who may use the chat socket: a token on every action, one person per connection, workspace
// change events only for members, and bad frames answered without dropping the connection.
#include <gtest/gtest.h>

#include <thread>

#include "support/chat_socket.hpp"
#include "support/flows.hpp"
#include "support/service_process.hpp"

namespace korvi::service::testing {
namespace {

using std::chrono::milliseconds;

class ChatAccessTest : public ::testing::Test {
 protected:
  ServiceProcess service{{"--bot-pace-ms", "0"}};
  Client client{service.port()};
  Account owner = sign_up(client, "owner@example.com", "Olga Owner");
  Account bob = sign_up(client, "bob@example.com", "Bob");
  Account cat = sign_up(client, "cat@example.com", "Cat");

  void join(const std::string& org, const Account& who) {
    auto invited =
        client.post(org_path(org, "/members"), {{"email", who.email}}, owner.access_token);
    ASSERT_EQ(invited.status, 201u) << invited.body;
    ASSERT_EQ(
        client
            .post("/api/v1/organizations/invites/" + invited.data().value("id", "") + "/accept",
                  nullptr, who.access_token)
            .status,
        200u);
  }
  static Json error_of(ChatSocket& socket) {
    auto frame = socket.next();
    EXPECT_TRUE(frame.has_value());
    return frame.value_or(Json::object());
  }
};

// The same open frame is reused for every token below, so only the token decides the outcome and
// each refusal can be checked for echoing this bot's id.
TEST_F(ChatAccessTest, EveryActionNeedsTheConnectionOwnersValidToken) {
  auto org = paid_workspace(client, owner, "Owner's own", "INDIVIDUAL");
  auto bot = create_bot(client, owner, org, "Nova");
  auto bobs_org = paid_workspace(client, bob, "Bob's own", "INDIVIDUAL");
  auto bobs_bot = create_bot(client, bob, bobs_org, "Pim");
  const Json open = {{"action", "open"}, {"agent_id", bot}};

  ChatSocket socket(service.port());
  // Both an empty token and a malformed one must be refused. Because the owner's token works right
  // after these refusals, a refused frame evidently does not bind the connection to anyone.
  for (const std::string token : {"", "not-a-token"}) {
    socket.send(open, token);
    auto refused = error_of(socket);
    EXPECT_EQ(refused["type"], "error");
    EXPECT_EQ(refused["code"], "UNAUTHORIZED");
    EXPECT_EQ(refused["agent_id"], bot);  // routed to the conversation it was meant for
  }
  // The first accepted token is the owner's, and from here on the tests treat this connection as
  // the owner's.
  socket.send(open, owner.access_token);
  EXPECT_EQ(socket.expect("session")["agent_id"], bot);
  // Another person's valid token on this connection is refused, even for their own bot.
  socket.send({{"action", "open"}, {"agent_id", bobs_bot}}, bob.access_token);
  EXPECT_EQ(error_of(socket)["code"], "FORBIDDEN");
  socket.send({{"action", "message"}, {"agent_id", bot}, {"message", "hi"}}, bob.access_token);
  EXPECT_EQ(error_of(socket)["code"], "FORBIDDEN");
  // The connection stays and still serves its owner.
  socket.send(open, owner.access_token);
  EXPECT_EQ(socket.expect("session")["agent_id"], bot);

  // Bob on his own connection cannot reach the owner's bot.
  ChatSocket bobs(service.port());
  bobs.send(open, bob.access_token);
  // This is the same code the bad-frames test expects for a bot id that does not exist at all.
  EXPECT_EQ(error_of(bobs)["code"], "NOT_FOUND");
  bobs.send({{"action", "message"}, {"agent_id", bot}, {"message", "let me in"}}, bob.access_token);
  EXPECT_EQ(error_of(bobs)["code"], "NOT_FOUND");
}

// This is a plain TEST rather than a fixture test, because it needs its own service started with a
// short access-token lifetime. The fixture's service would use the default lifetime.
TEST(ChatTokens, AnExpiredAccessTokenIsRefusedAndTheConnectionStays) {
  ServiceProcess service{{"--bot-pace-ms", "0", "--access-token-ttl", "1"}};
  Client client{service.port()};
  auto pat = sign_up(client, "pat@example.com");
  auto org = paid_workspace(client, pat, "Pat's", "INDIVIDUAL");
  auto bot = create_bot(client, pat, org, "Nova");
  ChatSocket socket(service.port());
  socket.send({{"action", "open"}, {"agent_id", bot}}, pat.access_token);
  EXPECT_EQ(socket.expect("session")["agent_id"], bot);
  // It waits 1100 ms so that the token issued at sign-up has outlived the lifetime set by
  // --access-token-ttl 1 before the next frame is sent.
  std::this_thread::sleep_for(milliseconds(1100));
  socket.send({{"action", "message"}, {"agent_id", bot}, {"message", "still there?"}},
              pat.access_token);
  // It reads the frame directly because error_of belongs to the fixture and is not available in
  // this plain test.
  auto refused = socket.next();
  ASSERT_TRUE(refused.has_value());
  EXPECT_EQ((*refused)["code"], "UNAUTHORIZED");
  // The refresh goes over REST with the refresh token. Reopening on the same socket with the new
  // access token shows that the connection survived the refusal and still belongs to Pat.
  auto renewed = client.post("/api/v1/auth/refresh", {{"refresh_token", pat.refresh_token}}).data();
  socket.send({{"action", "open"}, {"agent_id", bot}}, renewed.value("access_token", ""));
  auto session = socket.expect("session");
  EXPECT_EQ(session["messages"], Json::array());  // the refused message was never stored
}

// Owner and Bob share the Acme workspace, the owner listens from two connections, and Cat belongs
// only to her own workspace. This checks both fan-out to every subscribed connection and the
// filtering out of non-members.
TEST_F(ChatAccessTest, ChangeEventsReachEverySubscribedMemberAndNeverAnyoneElse) {
  auto org = create_workspace(client, owner, "Acme");
  pay_for_plan(client, owner, org, "team-monthly", 3);
  join(org, bob);
  auto cats_org = paid_workspace(client, cat, "Cat's own", "INDIVIDUAL");

  ChatSocket owner_laptop(service.port());
  ChatSocket owner_phone(service.port());
  ChatSocket bobs(service.port());
  ChatSocket cats(service.port());
  for (auto* s : {&owner_laptop, &owner_phone}) {
    s->send({{"action", "subscribe"}, {"org_id", org}}, owner.access_token);
  }
  bobs.send({{"action", "subscribe"}, {"org_id", org}}, bob.access_token);
  // All three subscriptions are confirmed before any change happens, so a missing agents_changed
  // later cannot be blamed on a subscription still in flight.
  for (auto* s : {&owner_laptop, &owner_phone, &bobs}) {
    EXPECT_EQ(s->expect("subscribed")["org_id"], org);
  }
  cats.send({{"action", "subscribe"}, {"org_id", org}}, cat.access_token);
  const auto refused = error_of(cats);
  EXPECT_EQ(refused["code"], "NOT_FOUND");
  // It names the workspace, so no conversation takes it for its own failure.
  EXPECT_EQ(refused["org_id"], org);
  // Cat holds a live subscription to her own workspace. Her later silence therefore shows that
  // Acme events are filtered out, not that her socket listens to nothing.
  cats.send({{"action", "subscribe"}, {"org_id", cats_org}}, cat.access_token);
  EXPECT_EQ(cats.expect("subscribed")["org_id"], cats_org);
  // A non-member can't add a bot to the workspace either.
  EXPECT_EQ(client.post("/api/v1/agents", {{"org_id", org}, {"name", "Intruder"}}, cat.access_token)
                .status,
            404u);

  // A bot added by Bob over REST reaches both of the owner's connections and Bob's.
  create_bot(client, bob, org, "Pim");
  // The bot was created by Bob, not the owner, yet both of the owner's connections and Bob's own
  // connection must each receive the event.
  for (auto* s : {&owner_laptop, &owner_phone, &bobs}) {
    auto event = s->expect("agents_changed");
    EXPECT_EQ(event["org_id"], org);
  }
  EXPECT_FALSE(cats.next(milliseconds(300)).has_value());

  // Once Bob leaves the workspace, its events stop reaching him.
  const auto members = client.get(org_path(org), owner.access_token).data()["members"];
  for (const auto& m : members) {
    if (m["email"] == bob.email) {
      ASSERT_EQ(
          client.del(org_path(org, "/members/" + m["id"].get<std::string>()), owner.access_token)
              .status,
          200u);
    }
  }
  create_bot(client, owner, org, "Rhea");
  // Only the laptop's event is read; it confirms the event was sent before Bob's socket is checked
  // for silence. The phone's copy is left unread because that socket is not used again.
  EXPECT_EQ(owner_laptop.expect("agents_changed")["org_id"], org);
  EXPECT_FALSE(bobs.next(milliseconds(300)).has_value());
  EXPECT_FALSE(cats.next(milliseconds(100)).has_value());
}

TEST_F(ChatAccessTest, BadFramesGetAnErrorFrameAndTheConnectionStays) {
  auto org = paid_workspace(client, owner, "Owner's own", "INDIVIDUAL");
  auto nova = create_bot(client, owner, org, "Nova");
  auto rhea = create_bot(client, owner, org, "Rhea");
  ChatSocket socket(service.port());
  // A finished turn of another conversation, to name in the wrong one.
  socket.send({{"action", "message"}, {"agent_id", rhea}, {"message", "hello"}},
              owner.access_token);
  const auto rheas_turn = socket.expect("queued").value("turn_id", "");
  socket.turn(rheas_turn);
  // A running turn of yet another person's conversation.
  auto bobs_org = paid_workspace(client, bob, "Bob's", "INDIVIDUAL");
  auto pim = create_bot(client, bob, bobs_org, "Pim");
  ChatSocket bobs(service.port());
  // Bob's turn stops at a permission request and stays running for the whole table of cases. This
  // shows that a stop naming it from the owner's connection cannot end it.
  bobs.send({{"action", "message"}, {"agent_id", pim}, {"message", "/demo permission"}},
            bob.access_token);
  const auto bobs_turn = bobs.expect("queued").value("turn_id", "");
  bobs.expect("permission_request");

  const std::string token = owner.access_token;
  struct Case {
    const char* what;
    std::string frame;
    std::string code;
  };
  // The token goes inside the JSON itself because send_raw sends the string unchanged. The two
  // unparseable cases carry no token at all and still expect INVALID_FRAME rather than
  // UNAUTHORIZED, so a frame's shape is checked before its token.
  auto with = [&](Json frame) {
    frame["token"] = token;
    return frame.dump();
  };
  // Each case pairs the raw text sent with the one error code expected. The field combinations
  // cover missing, doubled and mistyped fields, conversations of unsupported kinds, and turn ids
  // that exist but are out of reach.
  const Case cases[] = {
      {"not JSON", R"({"action": "open",)", "INVALID_FRAME"},
      {"not an object", R"(["open"])", "INVALID_FRAME"},
      {"unknown action", with({{"action", "dance"}}), "UNKNOWN_ACTION"},
      {"no action", with({{"agent_id", nova}}), "UNKNOWN_ACTION"},
      {"open without addressing", with({{"action", "open"}}), "INVALID_REQUEST"},
      {"two addressing fields", with({{"action", "open"}, {"agent_id", nova}, {"group_id", "g"}}),
       "INVALID_REQUEST"},
      {"routine conversation", with({{"action", "open"}, {"routine_id", "42"}}), "NOT_FOUND"},
      {"group conversation", with({{"action", "message"}, {"group_id", "7"}, {"message", "hi"}}),
       "NOT_FOUND"},
      {"unknown bot", with({{"action", "open"}, {"agent_id", "nobody"}}), "NOT_FOUND"},
      {"message not text", with({{"action", "message"}, {"agent_id", nova}, {"message", 42}}),
       "INVALID_REQUEST"},
      {"blank message", with({{"action", "message"}, {"agent_id", nova}, {"message", "  "}}),
       "INVALID_REQUEST"},
      {"1 MiB message",
       with({{"action", "message"}, {"agent_id", nova}, {"message", std::string(1 << 20, 'a')}}),
       "MESSAGE_TOO_LONG"},
      {"subscribe without workspace", with({{"action", "subscribe"}}), "INVALID_REQUEST"},
      {"stop without turn", with({{"action", "stop"}, {"agent_id", nova}}), "INVALID_REQUEST"},
      {"stop of another conversation's turn",
       with({{"action", "stop"}, {"agent_id", nova}, {"turn_id", rheas_turn}}), "NOT_FOUND"},
      {"stop of another person's turn", with({{"action", "stop"}, {"turn_id", bobs_turn}}),
       "NOT_FOUND"},
      {"unknown turn", with({{"action", "stop"}, {"turn_id", "no-such-turn"}}), "NOT_FOUND"},
      {"bad decision",
       with({{"action", "permission"},
             {"turn_id", rheas_turn},
             {"call_id", "c"},
             {"decision", "maybe"}}),
       "INVALID_DECISION"},
      {"answers of the wrong shape",
       with({{"action", "input"},
             {"turn_id", rheas_turn},
             {"call_id", "c"},
             {"answers", {{"code", 1}}}}),
       "INVALID_REQUEST"},
  };
  // Every bad frame must get exactly one answer, read before the next frame is sent. That answer
  // must be an error with the expected code and a non-empty message, and it must carry no turn_id,
  // even when the frame named one.
  for (const auto& c : cases) {
    socket.send_raw(c.frame);
    auto answer = socket.next();
    ASSERT_TRUE(answer.has_value()) << c.what;
    EXPECT_EQ((*answer)["type"], "error") << c.what;
    EXPECT_EQ((*answer)["code"], c.code) << c.what << ": " << answer->dump();
    EXPECT_FALSE((*answer).value("message", "").empty()) << c.what;
    EXPECT_FALSE((*answer).contains("turn_id")) << c.what;
    // The refusal names the conversation it was about, so the client can show it there.
    for (const char* field : {"agent_id", "routine_id", "group_id"}) {
      // Parsing with exceptions turned off yields a non-object for the unparseable case, which
      // skips the check. Only string-valued routing fields are compared, so for example group_id
      // "7" must come back as "7".
      auto sent = Json::parse(c.frame, nullptr, false);
      if (sent.is_object() && sent.contains(field) && sent[field].is_string()) {
        EXPECT_EQ((*answer)[field], sent[field]) << c.what;
      }
    }
  }
  // After all the refusals the socket must still be open. Nova's history must still be empty,
  // which shows that neither the blank, the non-text nor the 1 MiB message was stored.
  EXPECT_FALSE(socket.closed());
  socket.send({{"action", "open"}, {"agent_id", nova}}, token);
  EXPECT_EQ(socket.expect("session")["messages"], Json::array());
  // Bob's turn was not touched by any of it; his own notification of its request may come.
  auto bobs_next = bobs.next(milliseconds(200));
  // At most one notification is skipped; anything else arriving on Bob's socket means his waiting
  // turn was disturbed.
  if (bobs_next && (*bobs_next)["type"] == "notification") bobs_next = bobs.next(milliseconds(200));
  EXPECT_FALSE(bobs_next.has_value()) << (bobs_next ? bobs_next->dump() : "");
}

}  // namespace
}  // namespace korvi::service::testing
