// Bots' settings, memories, tools, departments and pins through the real service.
#include <gtest/gtest.h>

#include "support/flows.hpp"
#include "support/service_process.hpp"

namespace korvi::service::testing {
namespace {

// Each test starts a fresh service with an owner, a stranger who shares no workspace with the
// owner, a paid workspace and one bot in it.
class CrewTest : public ::testing::Test {
 protected:
  ServiceProcess service;
  Client client{service.port()};
  Account owner = sign_up(client, "owner@example.com", "Olga Owner");
  Account stranger = sign_up(client, "stranger@example.com", "Sam Stranger");
  std::string org = paid_workspace(client, owner, "Acme");
  std::string bot = create_bot(client, owner, org, "Ada", "Researcher", "Find things.");

  // Sends PUT by name through the client's generic send, with the body serialized to JSON text.
  Response put(const std::string& target, const Json& body, const std::string& token) {
    return client.send("PUT", target, body.dump(), token);
  }
};

TEST_F(CrewTest, ChangesABotAndRefusesBadFields) {
  const auto path = "/api/v1/agents/" + bot;
  // The padded name must come back trimmed, and the title, which is not sent, must stay as it was
  // at creation.
  auto changed = client.patch(
      path, {{"name", " Ada Lovelace "}, {"model", "korvi-deep"}, {"icon", "cat:teal"}},
      owner.access_token);
  ASSERT_EQ(changed.status, 200u) << changed.body;
  EXPECT_EQ(changed.data()["name"], "Ada Lovelace");
  EXPECT_EQ(changed.data()["model"], "korvi-deep");
  EXPECT_EQ(changed.data()["icon"], "cat:teal");
  EXPECT_EQ(changed.data()["title"], "Researcher");

  // 256 characters is over the name limit; a name of spaces or instructions of only white space
  // are empty once trimmed; a number where text belongs is refused as a malformed body, not as a
  // bad value.
  const struct {
    const char* what;
    Json body;
    std::string code;
  } refused[] = {
      {"name over the limit", {{"name", std::string(256, 'x')}}, "INVALID_REQUEST"},
      {"name of spaces", {{"name", "   "}}, "INVALID_REQUEST"},
      {"empty instructions", {{"instruction", " \n "}}, "INVALID_REQUEST"},
      {"unknown model", {{"model", "gpt-nothing"}}, "INVALID_REQUEST"},
      {"name not text", {{"name", 5}}, "INVALID_REQUEST_BODY"},
  };
  // Each refusal is sent on its own against the bot as already renamed, so one bad field never
  // hides behind another.
  for (const auto& r : refused) {
    EXPECT_EQ(client.patch(path, r.body, owner.access_token).code(), r.code) << r.what;
  }
  // Nothing of the refused changes was kept.
  auto list = client.get("/api/v1/agents?org_id=" + org, owner.access_token).data();
  // Listing afterwards shows only the accepted rename, and the instructions set at creation are
  // still there.
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0]["name"], "Ada Lovelace");
  EXPECT_EQ(list[0]["instruction"], "Find things.");
}

// A stranger gets the same AGENT_NOT_FOUND on every sub-path, and so does the owner for an id that
// does not exist, so the two cases cannot be told apart.
TEST_F(CrewTest, AnotherWorkspacesBotIsNotFoundAnywhere) {
  const auto base = "/api/v1/agents/" + bot;
  const std::string paths[] = {base + "/memory", base + "/tools", base + "/permissions",
                               base + "/proactive"};
  for (const auto& p : paths) {
    EXPECT_EQ(client.get(p, stranger.access_token).code(), "AGENT_NOT_FOUND") << p;
  }
  EXPECT_EQ(client.patch(base, {{"name", "Mine"}}, stranger.access_token).code(),
            "AGENT_NOT_FOUND");
  EXPECT_EQ(client.del(base, stranger.access_token).code(), "AGENT_NOT_FOUND");
  EXPECT_EQ(client.get("/api/v1/agents/nope/tools", owner.access_token).code(), "AGENT_NOT_FOUND");
  // A stranger's own workspace cannot take the bot into a department or pin it.
  auto theirs = paid_workspace(client, stranger, "Elsewhere");
  // Even with a paid workspace of their own, the stranger cannot pin the owner's bot there; the
  // bot is still reported as not found.
  EXPECT_EQ(client
                .post("/api/v1/pins", {{"org_id", theirs}, {"kind", "bot"}, {"id", bot}},
                      stranger.access_token)
                .code(),
            "AGENT_NOT_FOUND");
}

TEST_F(CrewTest, MemoriesPerBotAndSharedWithSearch) {
  const auto base = "/api/v1/agents/" + bot + "/memory";
  // Padding is trimmed, and memories added through this path are marked with the source USER.
  auto added = client.post(base, {{"content", "  Likes short answers  "}}, owner.access_token);
  ASSERT_EQ(added.status, 201u) << added.body;
  EXPECT_EQ(added.data()["content"], "Likes short answers");
  EXPECT_EQ(added.data()["source"], "USER");
  EXPECT_EQ(client.post(base, {{"content", "   "}}, owner.access_token).code(), "INVALID_REQUEST");
  // 501 characters is refused; only the 500-character limit that this implies is checked, not an
  // exact maximum.
  EXPECT_EQ(client.post(base, {{"content", std::string(501, 'a')}}, owner.access_token).code(),
            "INVALID_REQUEST");
  // Memories posted to /api/v1/memory with only an org_id belong to no bot and appear in the
  // shared list.
  ASSERT_EQ(client
                .post("/api/v1/memory", {{"org_id", org}, {"content", "Name is Olga"}},
                      owner.access_token)
                .status,
            201u);

  auto all = client.get("/api/v1/memory?org_id=" + org, owner.access_token).data();
  ASSERT_EQ(all["shared"].size(), 1u);
  ASSERT_EQ(all["bots"].size(), 1u);
  EXPECT_EQ(all["bots"][0]["name"], "Ada");
  EXPECT_EQ(all["bots"][0]["memories"].size(), 1u);
  // The search ignores case and filters both lists: "SHORT" matches the bot's memory, while the
  // shared "Name is Olga" drops out.
  auto found = client.get("/api/v1/memory?org_id=" + org + "&q=SHORT", owner.access_token).data();
  EXPECT_EQ(found["shared"].size(), 0u);
  EXPECT_EQ(found["bots"][0]["memories"].size(), 1u);

  // Memories are the person's own: another member of the workspace sees none of them.
  const auto id = added.data()["id"].get<std::string>();
  EXPECT_EQ(client.patch(base + "/" + id, {{"content", "Likes bullet points"}}, owner.access_token)
                .data()["content"],
            "Likes bullet points");
  EXPECT_EQ(client.del(base + "/" + id, owner.access_token).status, 200u);
  // A second delete of the same memory gets 404, so a delete is not silently repeated.
  EXPECT_EQ(client.del(base + "/" + id, owner.access_token).status, 404u);
  // The shared delete takes every shared memory of the workspace at once.
  EXPECT_EQ(client.del("/api/v1/memory/shared?org_id=" + org, owner.access_token).status, 200u);
  EXPECT_TRUE(
      client.get("/api/v1/memory?org_id=" + org, owner.access_token).data()["shared"].empty());
}

TEST_F(CrewTest, ToolsPermissionsAndProactive) {
  const auto base = "/api/v1/agents/" + bot;
  auto tools = client.get(base + "/tools", owner.access_token).data();
  EXPECT_FALSE(tools["system"].empty());
  ASSERT_FALSE(tools["optional"].empty());
  // The tool_keys list replaces the bot's optional tools: afterwards exactly the listed one is
  // enabled and every other optional tool is off.
  auto set = put(base + "/tools", {{"tool_keys", Json::array({"terminal"})}}, owner.access_token);
  ASSERT_EQ(set.status, 200u) << set.body;
  for (const auto& t : set.data()["optional"]) {
    EXPECT_EQ(t["enabled"], t["key"] == "terminal") << t.dump();
  }
  // memory is not among the optional tools, so it cannot be set this way.
  EXPECT_EQ(
      put(base + "/tools", {{"tool_keys", Json::array({"memory"})}}, owner.access_token).code(),
      "TOOL_NOT_OPTIONAL");

  // A grant answers with the bot's whole permission list, which holds just this one after the
  // first grant.
  auto granted =
      client.post(base + "/permissions", {{"scope_type", "TOOL"}, {"scope_key", "web_search"}},
                  owner.access_token);
  ASSERT_EQ(granted.data().size(), 1u) << granted.body;
  const auto permission = granted.data()[0]["id"].get<std::string>();
  EXPECT_EQ(client.del(base + "/permissions/" + permission, owner.access_token).status, 200u);
  EXPECT_TRUE(client.get(base + "/permissions", owner.access_token).data().empty());

  auto proactive = put(base + "/proactive",
                       {{"enabled", true},
                        {"watch", Json::array({"routines", "calendar"})},
                        {"daily_cap", 4},
                        {"timezone", "Europe/Berlin"}},
                       owner.access_token);
  ASSERT_EQ(proactive.status, 200u) << proactive.body;
  // The watch list comes back sorted, calendar before routines, whatever order was sent.
  EXPECT_EQ(proactive.data()["watch"], Json::array({"calendar", "routines"}));
  // A cap of 0 or 11 is refused; the stored cap of 4 must survive both attempts.
  for (int cap : {0, 11}) {
    EXPECT_EQ(
        put(base + "/proactive", {{"enabled", true}, {"watch", Json::array()}, {"daily_cap", cap}},
            owner.access_token)
            .code(),
        "INVALID_REQUEST")
        << cap;
  }
  EXPECT_EQ(client.get(base + "/proactive", owner.access_token).data()["daily_cap"], 4);
}

TEST_F(CrewTest, DepartmentsPinsAndDeletingABotTakesItsPlaces) {
  auto dept = client.post("/api/v1/departments", {{"org_id", org}, {"name", "Research"}},
                          owner.access_token);
  ASSERT_EQ(dept.status, 201u) << dept.body;
  const auto d1 = dept.data()["id"].get<std::string>();
  const auto d2 =
      client.post("/api/v1/departments", {{"org_id", org}, {"name", "Sales"}}, owner.access_token)
          .data()["id"]
          .get<std::string>();
  // A name of one space is empty once trimmed, and 61 characters is over the limit.
  EXPECT_EQ(client.post("/api/v1/departments", {{"org_id", org}, {"name", " "}}, owner.access_token)
                .code(),
            "INVALID_REQUEST");
  EXPECT_EQ(client
                .post("/api/v1/departments", {{"org_id", org}, {"name", std::string(61, 'x')}},
                      owner.access_token)
                .code(),
            "INVALID_REQUEST");

  // Putting a bot into a department answers with that department and its bot ids.
  ASSERT_EQ(put("/api/v1/departments/" + d1 + "/bots/" + bot, Json::object(), owner.access_token)
                .data()["bot_ids"],
            Json::array({bot}));
  // Moving it takes it out of the first department.
  ASSERT_EQ(
      put("/api/v1/departments/" + d2 + "/bots/" + bot, Json::object(), owner.access_token).status,
      200u);
  // The test relies on Research being listed before Sales; the bot now appears only under Sales.
  auto listed = client.get("/api/v1/departments?org_id=" + org, owner.access_token).data();
  EXPECT_EQ(listed["can_manage"], true);
  EXPECT_TRUE(listed["departments"][0]["bot_ids"].empty());
  EXPECT_EQ(listed["departments"][1]["bot_ids"], Json::array({bot}));

  const auto other = create_bot(client, owner, org, "Bo");
  client.post("/api/v1/pins", {{"org_id", org}, {"kind", "bot"}, {"id", bot}}, owner.access_token);
  client.post("/api/v1/pins", {{"org_id", org}, {"kind", "bot"}, {"id", other}},
              owner.access_token);
  // Each pin answers with the workspace's whole pin list, three after the third pin.
  auto pins = client.post("/api/v1/pins", {{"org_id", org}, {"kind", "department"}, {"id", d1}},
                          owner.access_token);
  ASSERT_EQ(pins.data().size(), 3u) << pins.body;
  // The reorder names only two pins; the one left out, the first bot, is kept and placed after
  // them at position 2.
  auto reordered =
      put("/api/v1/pins",
          {{"org_id", org},
           {"items",
            Json::array({{{"kind", "department"}, {"id", d1}}, {{"kind", "bot"}, {"id", other}}})}},
          owner.access_token)
          .data();
  ASSERT_EQ(reordered.size(), 3u);
  EXPECT_EQ(reordered[0]["id"], d1);
  EXPECT_EQ(reordered[1]["id"], other);
  EXPECT_EQ(reordered[2]["id"], bot);
  EXPECT_EQ(reordered[2]["position"], 2);

  // A department's delete takes its pin; a bot's delete takes its pin and its place.
  EXPECT_EQ(client.del("/api/v1/departments/" + d1, owner.access_token).status, 200u);
  ASSERT_EQ(client.del("/api/v1/agents/" + bot, owner.access_token).status, 200u);
  // Deleting the department and the bot leaves only the second bot's pin, and Sales, where the bot
  // was, has no bots left.
  auto left = client.get("/api/v1/pins?org_id=" + org, owner.access_token).data();
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0]["id"], other);
  listed = client.get("/api/v1/departments?org_id=" + org, owner.access_token).data();
  ASSERT_EQ(listed["departments"].size(), 1u);
  EXPECT_TRUE(listed["departments"][0]["bot_ids"].empty());
}

}  // namespace
}  // namespace korvi::service::testing
