// Notifications: what the bot engine raises, the live frames on every socket of the person, the
// list with its cursor, read marks and the switches that silence a kind.
#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "support/chat_socket.hpp"
#include "support/flows.hpp"
#include "support/service_process.hpp"

namespace korvi::service::testing {
namespace {

using std::chrono::milliseconds;

// Drives the running service end to end to check notifications. Demo prompts make the bot ask for
// a decision or fail, and each such event must reach every socket bound to the person as a
// "notification" frame carrying the running unread count. The fixture starts a service, signs up
// `pat`, pays for a workspace and creates one bot. Its helpers send a message, stop a waiting
// turn, fetch the list and bind a socket by subscribing. Tests then page the list by a created_at
// cursor, mark items read and watch "notifications_read" frames, check that switched-off kinds are
// skipped, and trigger digests through a dev endpoint. Fields are initialised in declaration
// order, so the service exists before the client, and the account exists before the workspace and
// the bot.
class NotificationsTest : public ::testing::Test {
 protected:
  // A pace of 0 runs demo turns with no wait between frames; the reply test further down builds
  // its own paced service instead.
  ServiceProcess service{{"--bot-pace-ms", "0"}};
  Client client{service.port()};
  Account pat = sign_up(client, "pat@example.com", "Pat Doe");
  std::string org = paid_workspace(client, pat, "Pat's crew", "INDIVIDUAL");
  std::string nova = create_bot(client, pat, org, "Nova", "Outbound sales");

  // Sends a message to Nova and returns the turn id.
  std::string say(ChatSocket& socket, const std::string& text) {
    socket.send({{"action", "message"}, {"agent_id", nova}, {"message", text}}, pat.access_token);
    // value() gives an empty string if the queued frame has no turn_id, so a missing id turns up
    // as a later mismatch rather than a thrown exception.
    return socket.expect("queued").value("turn_id", "");
  }
  void stop(ChatSocket& socket, const std::string& turn) {
    socket.send({{"action", "stop"}, {"agent_id", nova}, {"turn_id", turn}}, pat.access_token);
    // The stopped turn is read through with turn() on the same socket, so the next prompt is not
    // met by its leftover frames.
    socket.turn(turn);
  }
  Json list(const std::string& query = "", const Account* who = nullptr) {
    // With no account given the list is read as `pat`; passing another account shows what that
    // person sees. The 200 check only records a failure, and data() is still returned so the test
    // goes on.
    auto r = client.get("/api/v1/notifications" + query, (who ? *who : pat).access_token);
    EXPECT_EQ(r.status, 200) << r.body;
    return r.data();
  }
  // Binds a socket to Pat without opening any conversation.
  ChatSocket& bind(ChatSocket& socket) {
    // Subscribing to the workspace attaches the socket to `pat`'s token with no conversation open,
    // so any notification it gets comes from being `pat`'s.
    socket.send({{"action", "subscribe"}, {"org_id", org}}, pat.access_token);
    socket.expect("subscribed");
    return socket;
  }
};

TEST_F(NotificationsTest, BotRequestsAndErrorsBecomeNotificationsOnEverySocket) {
  struct Case {
    std::string prompt, title, body;
    // Waiting cases raise an "approval" notification and need a stop; the one non-waiting case
    // raises a "failure".
    bool waits;  ///< The turn waits for the person and is stopped afterwards.
  };
  // An empty body means the body is not checked for that case.
  const Case cases[] = {
      {"/demo permission", "Nova needs a yes", "Send “Weekly summary” to team@example.com", true},
      {"/demo payment", "Nova wants to make a payment", "Buy the e-book “Working with bots”", true},
      {"/demo question", "Nova has a question", "", true},
      {"/demo error", "Nova got stuck", "The bot could not answer right now.", false},
  };
  // `talking` sends the prompts and `elsewhere` is only bound, so each notification has to arrive
  // on both.
  ChatSocket talking(service.port());
  ChatSocket elsewhere(service.port());
  bind(elsewhere);
  // Counts the notifications made so far; each frame's unread must be one more, so the four cases
  // see 1, 2, 3 and 4.
  int unread = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.prompt);
    const auto turn = say(talking, c.prompt);
    // Both sockets must get the same notification, with the same data.turn_id and the same unread
    // count.
    for (auto* socket : {&talking, &elsewhere}) {
      const auto frame = socket->expect("notification");
      const auto& n = frame["notification"];
      EXPECT_EQ(n["kind"], c.waits ? "approval" : "failure");
      EXPECT_EQ(n["title"], c.title);
      if (!c.body.empty()) {
        EXPECT_EQ(n["body"], c.body);
      }
      EXPECT_EQ(n["agent_id"], nova);
      EXPECT_EQ(n["org_id"], org);
      EXPECT_EQ(n["data"]["agent_id"], nova);
      EXPECT_EQ(n["data"]["turn_id"], turn);
      EXPECT_TRUE(n["read_at"].is_null());
      EXPECT_EQ(frame["unread"], unread + 1);
    }
    ++unread;
    // Only the waiting turns are stopped; the error turn is left to end on its own.
    if (c.waits) stop(talking, turn);
  }
  // The one watching the conversation got its reply; no reply notification was made.
  const auto all = list();
  EXPECT_EQ(all["unread"], unread);
  EXPECT_EQ(all["notifications"].size(), static_cast<std::size_t>(unread));
  EXPECT_EQ(all["notifications"][0]["title"], "Nova got stuck");  // newest first
}

TEST(NotificationReplies, AReplyNobodyWatchedBecomesAReplyNotification) {
  // Paced, so the reply is still streaming when the socket goes.
  ServiceProcess service{{"--bot-pace-ms", "5"}};
  Client client{service.port()};
  auto pat = sign_up(client, "pat@example.com", "Pat Doe");
  auto org = paid_workspace(client, pat, "Pat's crew", "INDIVIDUAL");
  auto nova = create_bot(client, pat, org, "Nova", "Outbound sales");
  auto items = [&] {
    return client.get("/api/v1/notifications", pat.access_token).data()["notifications"];
  };
  {
    // The socket lives only in this block; closing it right after "queued" leaves nobody watching
    // the streaming turn.
    ChatSocket socket(service.port());
    socket.send({{"action", "message"}, {"agent_id", nova}, {"message", "/demo long"}},
                pat.access_token);
    socket.expect("queued");
    socket.close();
  }
  Json found;
  // Polls up to 200 times at 50 ms, about 10 seconds, until the list is non-empty; if nothing ever
  // comes, found stays empty and the size check fails.
  for (int i = 0; i < 200 && found.empty(); ++i) {
    std::this_thread::sleep_for(milliseconds(50));
    found = items();
  }
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0]["kind"], "reply");
  EXPECT_EQ(found[0]["title"], "Nova replied");
  EXPECT_EQ(found[0]["agent_id"], nova);
  // size() counts the bytes of the body string, so the bound is 300 bytes.
  EXPECT_LE(found[0]["body"].get<std::string>().size(), 300u);  // clipped

  // A reply seen live is not a notification.
  ChatSocket watching(service.port());
  watching.send({{"action", "message"}, {"agent_id", nova}, {"message", "Hello"}},
                pat.access_token);
  // turn() reads this reply to its end on a live socket, so no second reply notification is made
  // and the list stays at one.
  watching.turn(watching.expect("queued")["turn_id"]);
  EXPECT_EQ(items().size(), 1u);
}

TEST_F(NotificationsTest, SwitchedOffKindsAreNotCreated) {
  // Approvals are switched off before any prompt, so the permission turn below makes nothing.
  auto saved = client.patch("/api/v1/me/settings", {{"notifications", {{"approvals", false}}}},
                            pat.access_token);
  ASSERT_EQ(saved.status, 200) << saved.body;
  ChatSocket socket(service.port());
  // The permission turn is stopped at once; no frame is awaited for it.
  stop(socket, say(socket, "/demo permission"));
  say(socket, "/demo error");
  // Waiting for the failure frame makes sure that notification exists before the list is read, so
  // the list holds just that one item.
  socket.expect("notification");
  const auto items = list()["notifications"];
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0]["kind"], "failure");
}

TEST_F(NotificationsTest, AnInviteTellsTheInviteeLiveAndInTheirList) {
  // `bob` subscribes through a workspace of his own because he belongs to no other yet, which
  // gives the invite frame a socket to reach.
  Account bob = sign_up(client, "bob@example.com", "Bob");
  ChatSocket bobs(service.port());
  bobs.send({{"action", "subscribe"}, {"org_id", paid_workspace(client, bob, "Bob's own")}},
            bob.access_token);
  bobs.expect("subscribed");

  const auto team = create_workspace(client, pat, "Acme Robotics");
  pay_for_plan(client, pat, team, "team-monthly", 2);
  auto invited = client.post(org_path(team, "/members"), {{"email", bob.email}}, pat.access_token);
  ASSERT_EQ(invited.status, 201u) << invited.body;

  const auto frame = bobs.expect("notification");
  EXPECT_EQ(frame["notification"]["kind"], "invite");
  EXPECT_EQ(frame["unread"], 1);
  const auto items = list("", &bob)["notifications"];
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0]["title"], "You're invited to Acme Robotics");
  EXPECT_EQ(items[0]["org_id"], team);
  EXPECT_EQ(items[0]["data"]["screen"], "invites");
  // The inviter is told nothing, and a refused invite tells nobody.
  EXPECT_TRUE(list()["notifications"].empty());
  // A second invite to the same address is refused with CONFLICT, and `bob`'s list stays at its
  // single item.
  EXPECT_EQ(
      client.post(org_path(team, "/members"), {{"email", bob.email}}, pat.access_token).code(),
      "CONFLICT");
  EXPECT_EQ(list("", &bob)["notifications"].size(), 1u);
}

// Five error prompts make five failure notifications before the second device binds, so the
// read-mark frames are the first ones it waits for.
TEST_F(NotificationsTest, PagesFollowTheCursorAndReadMarksReachEveryDevice) {
  ChatSocket talking(service.port());
  for (int i = 0; i < 5; ++i) {
    say(talking, "/demo error");
    talking.expect("notification");
  }
  ChatSocket other_device(service.port());
  bind(other_device);

  // Paging: 2 + 2 + 1, no repeats, has_more only while more remain.
  std::vector<std::string> seen;
  std::string cursor;
  // Each pass takes a page of 2 and moves the cursor to the created_at of its last item. With 5
  // items the pages hold 2, 2 and 1, and has_more reads true, true, false.
  for (bool more : {true, true, false}) {
    auto page = list("?limit=2" + (cursor.empty() ? "" : "&before=" + cursor));
    EXPECT_EQ(page["has_more"], more);
    for (const auto& n : page["notifications"]) seen.push_back(n["id"]);
    // The next request passes this timestamp as before=; the set check below shows that no item
    // came back twice across pages.
    cursor = page["notifications"].back()["created_at"];
  }
  ASSERT_EQ(seen.size(), 5u);
  EXPECT_EQ(std::set<std::string>(seen.begin(), seen.end()).size(), 5u);

  // A limit of 0, a limit of 101, a limit that is not a number and a non-timestamp before each get
  // 400.
  for (const auto* bad : {"?limit=0", "?limit=101", "?limit=x", "?before=yesterday"}) {
    EXPECT_EQ(client.get(std::string("/api/v1/notifications") + bad, pat.access_token).status, 400)
        << bad;
  }

  // Marking one read: the answer and the other device agree on the count.
  auto read = client.post("/api/v1/notifications/read", {{"ids", {seen[0]}}}, pat.access_token);
  ASSERT_EQ(read.status, 200) << read.body;
  EXPECT_EQ(read.data()["unread"], 4);
  auto frame = other_device.expect("notifications_read");
  EXPECT_EQ(frame["ids"], Json::array({seen[0]}));
  EXPECT_EQ(frame["all"], false);
  EXPECT_EQ(frame["unread"], 4);
  EXPECT_EQ(list("?unread=true")["notifications"].size(), 4u);
  // Marking it again changes nothing and tells nobody.
  EXPECT_EQ(client.post("/api/v1/notifications/read", {{"ids", {seen[0]}}}, pat.access_token)
                .data()["unread"],
            4);

  // Someone else can neither mark nor see Pat's notifications.
  auto sam = sign_up(client, "sam@example.com", "Sam Roe");
  // Another person's attempt on `pat`'s id gets 404, sees an empty list, and leaves `pat`'s unread
  // count at 4.
  auto refused = client.post("/api/v1/notifications/read", {{"ids", {seen[1]}}}, sam.access_token);
  EXPECT_EQ(refused.status, 404) << refused.body;
  EXPECT_EQ(list("", &sam)["notifications"], Json::array());
  EXPECT_EQ(list()["unread"], 4);

  // read-all sends a frame with all set to true and unread 0, and afterwards the newest item has
  // read_at set.
  auto all = client.post("/api/v1/notifications/read-all", Json::object(), pat.access_token);
  ASSERT_EQ(all.status, 200) << all.body;
  frame = other_device.expect("notifications_read");
  EXPECT_EQ(frame["all"], true);
  EXPECT_EQ(frame["unread"], 0);
  EXPECT_EQ(client.get("/api/v1/notifications/unread", pat.access_token).data()["unread"], 0);
  EXPECT_FALSE(list()["notifications"][0]["read_at"].is_null());
}

// The digest is made on demand by a dev endpoint called without a token; its body counts the one
// failure made just before.
TEST_F(NotificationsTest, DigestsSummariseThePeriodUnlessSwitchedOff) {
  ChatSocket socket(service.port());
  say(socket, "/demo error");
  socket.expect("notification");
  auto made = client.post("/dev/notifications/digest", {{"email", pat.email}, {"period", "daily"}});
  ASSERT_EQ(made.status, 200) << made.body;
  EXPECT_EQ(made.data()["notification"]["title"], "Chief's daily summary");
  EXPECT_EQ(made.data()["notification"]["body"],
            "0 replies, 0 requests for a yes and 1 stuck bots since yesterday.");
  // The daily digest is also pushed live as a notification of kind "digest".
  EXPECT_EQ(socket.expect("notification")["notification"]["kind"], "digest");

  // With weekly switched off, asking for a weekly digest returns a null notification.
  client.patch("/api/v1/me/settings", {{"notifications", {{"weekly", false}}}}, pat.access_token);
  made = client.post("/dev/notifications/digest", {{"email", pat.email}, {"period", "weekly"}});
  EXPECT_TRUE(made.data()["notification"].is_null()) << made.body;
}

}  // namespace
}  // namespace korvi::service::testing
