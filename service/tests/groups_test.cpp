// Group chats through the real service: who may see and change a group, the checks on what is
// sent, and the live `groups_changed` events.
#include <gtest/gtest.h>

#include "support/chat_socket.hpp"
#include "support/flows.hpp"
#include "support/service_process.hpp"

namespace korvi::service::testing {
namespace {

// The sentence of an error envelope.
std::string message_of(const Response& r) {
  // When the body has no `error` object, the empty-object default makes the `message` lookup fall
  // back to an empty string, so a comparison against an expected sentence fails instead of reading
  // a missing key.
  return r.json().value("error", Json::object()).value("message", "");
}

// Members are initialized in declaration order, and each initializer uses earlier ones: the
// service starts before the client connects, accounts exist before workspaces, and workspaces
// exist before their bots. Reordering these fields would make an initializer run against a member
// not yet built.
class GroupsTest : public ::testing::Test {
 protected:
  ServiceProcess service{{"--bot-pace-ms", "0"}};
  Client client{service.port()};
  Account owner = sign_up(client, "owner@example.com", "Olga Owner");
  Account bob = sign_up(client, "bob@example.com", "Bob Baker");
  Account cat = sign_up(client, "cat@example.com", "Cat Cole");
  Account stranger = sign_up(client, "stranger@example.com", "Sam Stranger");
  // The owner's workspace is the one Bob and Cat join in SetUp. `other_org` belongs only to the
  // stranger, so the stranger and anything in their workspace serve as the outside-the-workspace
  // cases.
  std::string org = paid_workspace(client, owner, "Acme", "TEAM", 5);
  std::string other_org = paid_workspace(client, stranger, "Elsewhere");
  // `ada` and `rex` are the two bots of the default request body; `ada` comes first, so she
  // becomes the lead when no lead is sent.
  std::string ada = create_bot(client, owner, org, "Ada", "Planner");
  std::string rex = create_bot(client, owner, org, "Rex", "Research");
  // Lives in the stranger's workspace, so any group in `org` must refuse it as a member or as a
  // lead.
  std::string foreign_bot = create_bot(client, stranger, other_org, "Zed", "Sales");

  // Runs after every member initializer, so the workspace already exists when the invites go out.
  // Bob and Cat both become workspace members, but only Bob is in the default body's `user_ids`,
  // which leaves Cat as a member outside the group.
  void SetUp() override {
    join(bob);
    join(cat);
  }
  // The id of Bob's invite, filled in by join; the workspace role path takes it as Bob's member
  // id.
  std::string bob_member;

  // Invites the account as MEMBER with the owner's token, then accepts with the invitee's own
  // token. A failed ASSERT here returns only from this helper.
  void join(const Account& who) {
    auto invited = client.post(org_path(org, "/members"),
                               {{"email", who.email}, {"role", "MEMBER"}}, owner.access_token);
    ASSERT_EQ(invited.status, 201u) << invited.body;
    auto id = invited.data().value("id", "");
    // Compares addresses, not values, so only the fixture's own `bob` field records an id; a copy
    // of Bob's account would not.
    if (&who == &bob) bob_member = id;
    // The id returned by the invite is also the path segment for accepting it; the accept call
    // sends no body.
    ASSERT_EQ(
        client.post("/api/v1/organizations/invites/" + id + "/accept", nullptr, who.access_token)
            .status,
        200u);
  }
  // Builds the default create request. `merge_patch` overlays the changes following JSON merge
  // patch, so an array replaces the default wholesale; for example, `{"bot_ids": [ada]}` leaves a
  // single bot rather than appending one.
  Json body(const Json& changes = Json::object()) const {
    Json out = {{"org_id", org},
                {"name", "Launch team"},
                {"bot_ids", {ada, rex}},
                {"user_ids", {bob.user_id}},
                {"reply_mode", "AUTO"}};
    out.merge_patch(changes);
    return out;
  }
  // A null `who` means the owner's token. The raw response is returned so tests can check refusals
  // by status and message.
  Response create(const Json& changes = Json::object(), const Account* who = nullptr) {
    return client.post("/api/v1/groups", body(changes), (who ? *who : owner).access_token);
  }
  // Uses a non-fatal check, so a failed create still lets the test go on, with whatever `data()`
  // yields.
  Json made(const Json& changes = Json::object()) {
    auto answer = create(changes);
    EXPECT_EQ(answer.status, 201u) << answer.body;
    return answer.data();
  }
  // Joins the group's `id` with the rest of the path, e.g. `rest` "/members" gives
  // "/api/v1/groups/<id>/members".
  static std::string path(const Json& g, const std::string& rest = "") {
    return "/api/v1/groups/" + g["id"].get<std::string>() + rest;
  }
  // Always reads as the owner, matching the view `made` returned. Comparing the two shows that
  // refused calls changed nothing, `can_manage` included.
  Json read(const Json& g) { return client.get(path(g), owner.access_token).data(); }
};

// The socket subscribes before the group is made, so the create's `groups_changed` event is
// already on its way to Bob.
TEST_F(GroupsTest, CreatesAGroupWithItsBotsPeopleLeadAndLiveEvents) {
  ChatSocket socket(service.port());
  socket.send({{"action", "subscribe"}, {"org_id", org}}, bob.access_token);
  socket.expect("subscribed");

  // Leading and trailing spaces and the newline are trimmed from the stored name.
  auto g = made({{"name", "  Launch team \n"}});
  EXPECT_EQ(g["name"], "Launch team");
  EXPECT_EQ(g["reply_mode"], "AUTO");
  EXPECT_EQ(g["lead_bot_id"], ada);  // no lead sent: the first bot
  EXPECT_EQ(g["can_manage"], true);
  ASSERT_EQ(g["bots"].size(), 2u);
  EXPECT_EQ(g["bots"][1], Json({{"id", rex}, {"name", "Rex"}, {"title", "Research"}}));
  ASSERT_EQ(g["people"].size(), 2u);
  // `user_ids` named only Bob, yet the owner is listed first with role OWNER, giving two people:
  // the creator is added on top of those sent.
  EXPECT_EQ(g["people"][0],
            Json({{"id", owner.user_id}, {"name", "Olga Owner"}, {"role", "OWNER"}}));
  EXPECT_EQ(g["people"][1]["role"], "MEMBER");
  auto event = socket.expect("groups_changed");
  EXPECT_EQ(event["org_id"], org);

  // Bob sees it without managing it; Cat, outside the group, does not see it.
  auto bobs = client.get("/api/v1/groups?org_id=" + org, bob.access_token).data();
  ASSERT_EQ(bobs.size(), 1u);
  EXPECT_EQ(bobs[0]["can_manage"], false);
  EXPECT_EQ(client.get("/api/v1/groups?org_id=" + org, cat.access_token).data(), Json::array());

  // Each change, like the create, is expected to push another `groups_changed` event to the
  // subscriber.
  auto renamed = client.patch(path(g), {{"name", "Go-to-market"}}, owner.access_token);
  ASSERT_EQ(renamed.status, 200u) << renamed.body;
  EXPECT_EQ(renamed.data()["name"], "Go-to-market");
  socket.expect("groups_changed");
  // Switching to LEAD and naming `rex` in the same patch makes `rex` the lead in place of the
  // default `ada`.
  auto mode =
      client.patch(path(g), {{"reply_mode", "LEAD"}, {"lead_bot_id", rex}}, owner.access_token);
  EXPECT_EQ(mode.data()["reply_mode"], "LEAD");
  EXPECT_EQ(mode.data()["lead_bot_id"], rex);

  // Adding a third bot lets one go; the lead that goes hands the role to the first bot left.
  auto third = create_bot(client, owner, org, "Mia", "Writer");
  // Adding members returns the whole group, so the bot count can be checked from the answer: Ada,
  // Rex and Mia make three.
  auto added = client.post(path(g, "/members"), {{"bot_ids", {third}}}, owner.access_token);
  ASSERT_EQ(added.status, 200u) << added.body;
  EXPECT_EQ(added.data()["bots"].size(), 3u);
  auto removed = client.del(path(g, "/bots/" + rex), owner.access_token);
  ASSERT_EQ(removed.status, 200u) << removed.body;
  EXPECT_EQ(removed.data()["lead_bot_id"], ada);
  // The same endpoint adds people through `user_ids`: owner, Bob and Cat make three.
  auto with_cat =
      client.post(path(g, "/members"), {{"user_ids", {cat.user_id}}}, owner.access_token);
  EXPECT_EQ(with_cat.data()["people"].size(), 3u);

  // Bob leaves; the owner deletes; both go out live.
  EXPECT_EQ(client.del(path(g, "/people/" + bob.user_id), bob.access_token).status, 200u);
  // Once he has left, Bob gets 404 rather than 403, because the group is hidden from anyone
  // outside it.
  EXPECT_EQ(client.get(path(g), bob.access_token).status, 404u);
  EXPECT_EQ(client.del(path(g), owner.access_token).status, 200u);
  EXPECT_EQ(client.get(path(g), owner.access_token).status, 404u);
}

// People outside the group, including workspace members, get 404, so they cannot tell the group
// exists. People in the group get 403 on any change but may read its messages.
TEST_F(GroupsTest, OnlyItsPeopleReachAGroupAndOnlyManagersChangeIt) {
  auto g = made();
  struct Case {
    std::string what;
    const Account* who;
    std::string method;
    std::string rest;
    Json body;
    unsigned status;
  };
  const Case cases[] = {
      {"outsider reads", &stranger, "GET", "", nullptr, 404},
      {"workspace member outside the group reads", &cat, "GET", "", nullptr, 404},
      {"outsider renames", &stranger, "PATCH", "", {{"name", "Mine"}}, 404},
      {"member renames", &bob, "PATCH", "", {{"name", "Mine"}}, 403},
      {"member changes the lead", &bob, "PATCH", "", {{"reply_mode", "LEAD"}}, 403},
      {"member adds a person", &bob, "POST", "/members", {{"user_ids", {cat.user_id}}}, 403},
      {"member removes a bot", &bob, "DELETE", "/bots/" + ada, nullptr, 403},
      {"member removes the owner", &bob, "DELETE", "/people/" + owner.user_id, nullptr, 403},
      {"member deletes", &bob, "DELETE", "", nullptr, 403},
      {"outsider reads messages", &stranger, "GET", "/messages", nullptr, 404},
      {"member reads messages", &bob, "GET", "/messages", nullptr, 200},
  };
  for (const auto& c : cases) {
    const auto target = path(g, c.rest);
    // Any method other than GET, PATCH or POST falls through to `del`, which is where the "DELETE"
    // rows land; `body` is ignored for GET and DELETE.
    Response r = c.method == "GET"     ? client.get(target, c.who->access_token)
                 : c.method == "PATCH" ? client.patch(target, c.body, c.who->access_token)
                 : c.method == "POST"  ? client.post(target, c.body, c.who->access_token)
                                       : client.del(target, c.who->access_token);
    EXPECT_EQ(r.status, c.status) << c.what << ": " << r.body;
  }
  EXPECT_EQ(read(g), g);  // nothing changed

  // A workspace admin in the group manages it though they did not make it.
  ASSERT_EQ(client
                .patch(org_path(org, "/members/" + bob_member + "/role"), {{"role", "ADMIN"}},
                       owner.access_token)
                .status,
            200u);
  // Bob is the same group member as before; only his workspace role changed. That role alone now
  // lets him rename the group.
  EXPECT_EQ(client.patch(path(g), {{"name", "Bob's now"}}, bob.access_token).status, 200u);
}

TEST_F(GroupsTest, RefusesBadInputAndLeavesTheGroupAsItWas) {
  // Eleven is one more bot than the ten a group may hold.
  std::vector<std::string> eleven;
  eleven.reserve(11);
  for (int i = 0; i < 11; ++i) {
    eleven.push_back(create_bot(client, owner, org, "Bot " + std::to_string(i)));
  }
  // 81 characters is one over the 80-character limit.
  const std::string long_name(81, 'n');
  struct Case {
    std::string what;
    Json changes;
    std::string message;
  };
  // Each case changes one field of an otherwise valid body, so the message names the single check
  // that fails. The lead case keeps `reply_mode` AUTO, which shows the lead is checked even when
  // it is not the reply mode.
  const Case creating[] = {
      {"spaces only", {{"name", "   "}}, "Give the group a name."},
      {"81 characters", {{"name", long_name}}, "Keep the name to 80 characters."},
      {"one bot", {{"bot_ids", {ada}}}, "Pick at least two bots."},
      {"eleven bots", {{"bot_ids", eleven}}, "A group can have at most ten bots."},
      {"unknown bot", {{"bot_ids", {ada, "nope"}}}, "One of the bots isn't in this workspace."},
      {"another workspace's bot",
       {{"bot_ids", {ada, foreign_bot}}},
       "One of the bots isn't in this workspace."},
      {"duplicate bots", {{"bot_ids", {ada, ada}}}, "Each bot can be in the group once."},
      {"unknown person",
       {{"user_ids", {"nobody"}}},
       "One of the people isn't an active member of this workspace."},
      {"another workspace's person",
       {{"user_ids", {stranger.user_id}}},
       "One of the people isn't an active member of this workspace."},
      {"duplicate people",
       {{"user_ids", {bob.user_id, bob.user_id}}},
       "Each person can be in the group once."},
      {"lead outside the group",
       {{"lead_bot_id", foreign_bot}},
       "The lead bot must be one of the group's bots."},
      {"another mode", {{"reply_mode", "LOUDEST"}}, "reply_mode must be AUTO or LEAD."},
  };
  for (const auto& c : creating) {
    auto r = create(c.changes);
    EXPECT_EQ(r.status, 400u) << c.what << ": " << r.body;
    EXPECT_EQ(message_of(r), c.message) << c.what;
  }
  // Runs before any successful create, so an empty list shows that no refused request left a group
  // behind.
  EXPECT_EQ(client.get("/api/v1/groups?org_id=" + org, owner.access_token).data(), Json::array());

  auto g = made();
  // Changes are checked with the same sentences as creation, e.g. a single space trims to an empty
  // name.
  const Case changing[] = {
      {"spaces only", {{"name", " "}}, "Give the group a name."},
      {"81 characters", {{"name", long_name}}, "Keep the name to 80 characters."},
      {"lead outside the group",
       {{"reply_mode", "LEAD"}, {"lead_bot_id", foreign_bot}},
       "The lead bot must be one of the group's bots."},
      {"another mode", {{"reply_mode", "ROUND_ROBIN"}}, "reply_mode must be AUTO or LEAD."},
  };
  for (const auto& c : changing) {
    auto r = client.patch(path(g), c.changes, owner.access_token);
    EXPECT_EQ(r.status, 400u) << c.what << ": " << r.body;
    EXPECT_EQ(message_of(r), c.message) << c.what;
  }
  // Only the message is checked here; the refusal is the same sentence used when creating.
  auto adding = client.post(path(g, "/members"), {{"bot_ids", {foreign_bot}}}, owner.access_token);
  EXPECT_EQ(message_of(adding), "One of the bots isn't in this workspace.");
  adding = client.post(path(g, "/members"), {{"user_ids", {stranger.user_id}}}, owner.access_token);
  EXPECT_EQ(message_of(adding), "One of the people isn't an active member of this workspace.");
  // A group of two bots keeps both.
  auto last_two = client.del(path(g, "/bots/" + ada), owner.access_token);
  // The group has only Ada and Rex, so taking Ada out would leave one bot.
  EXPECT_EQ(last_two.status, 400u);
  EXPECT_EQ(message_of(last_two), "A group needs at least two bots.");
  // Snapshot comparison again: neither the refused patches, nor the refused additions, nor the
  // refused removal left a trace.
  EXPECT_EQ(read(g), g);
}

}  // namespace
}  // namespace korvi::service::testing
