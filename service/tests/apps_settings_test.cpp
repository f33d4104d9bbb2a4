// The app catalog, connections and each bot's app settings through the real service, with the
// npm app servers behind it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "support/flows.hpp"
#include "support/service_process.hpp"

namespace korvi::service::testing {
namespace {

// The owner has a paid workspace, Acme, holding the bot Ada. The stranger has an account but no
// membership in Acme.
class AppsSettingsTest : public ::testing::Test {
 protected:
  ServiceProcess service{{"--bot-pace-ms", "0"}};
  Client client{service.port()};
  Account owner = sign_up(client, "owner@example.com", "Olga Owner");
  Account stranger = sign_up(client, "stranger@example.com", "Sam Stranger");
  std::string org = paid_workspace(client, owner, "Acme");
  std::string bot = create_bot(client, owner, org, "Ada", "Planner");

  // GET on this path reads the bot's app settings and PUT replaces them.
  std::string bot_path() const { return "/api/v1/agents/" + bot + "/mcp"; }
  // Sends the whole list in one body, because a write replaces the bot's list rather than merging
  // into it.
  Response put(const Json& servers, const Account& who) {
    return client.send("PUT", bot_path(), Json{{"servers", servers}}.dump(), who.access_token);
  }
  // A copy, so an entry of a temporary answer stays readable.
  static Json entry(const Json& servers, const std::string& id) {
    for (const auto& s : servers) {
      if (s["id"] == id) return s;
    }
    // Returns null when no entry has that id.
    return nullptr;
  }
};

TEST_F(AppsSettingsTest, CatalogListsTheInstalledAppsToMembersOnly) {
  // Without an org, the catalog lists the three installed apps in a fixed order, each of kind
  // CATALOG and with no personal_connection field.
  auto catalog = client.get("/api/v1/mcp/servers", owner.access_token);
  ASSERT_EQ(catalog.status, 200u) << catalog.body;
  std::vector<std::string> keys;
  for (const auto& app : catalog.data()) {
    keys.push_back(app["key"]);
    EXPECT_EQ(app["kind"], "CATALOG");
    EXPECT_FALSE(app.contains("personal_connection"));
  }
  EXPECT_EQ(keys, (std::vector<std::string>{"filesystem", "memory", "everything"}));

  // With org_id, the catalog is read for one workspace and adds can_connect_workspace. A
  // non-member gets 404 for the catalog, the connections and the bot's settings alike.
  auto mine = client.get("/api/v1/mcp/servers?org_id=" + org, owner.access_token);
  ASSERT_EQ(mine.status, 200u) << mine.body;
  EXPECT_EQ(mine.data().size(), 3u);
  EXPECT_EQ(mine.data()[0]["can_connect_workspace"], false);  // no app here needs a sign-in
  EXPECT_EQ(client.get("/api/v1/mcp/servers?org_id=" + org, stranger.access_token).status, 404u);
  EXPECT_EQ(client.get("/api/v1/mcp/connections?org_id=" + org, stranger.access_token).status,
            404u);
  EXPECT_EQ(client.get(bot_path(), stranger.access_token).status, 404u);
}

TEST_F(AppsSettingsTest, WritesReplaceTheListAndTheAnswerCarriesTheRealTools) {
  // A fresh bot lists memory as off but usable, with null needs_connection and allowed_tools. Its
  // tools come from the running app server, each with a read_only flag.
  auto start = client.get(bot_path(), owner.access_token);
  ASSERT_EQ(start.status, 200u) << start.body;
  const auto memory = entry(start.data()["servers"], "memory");
  EXPECT_EQ(memory["enabled"], false);
  EXPECT_EQ(memory["usable"], true);
  EXPECT_TRUE(memory["needs_connection"].is_null());
  EXPECT_TRUE(memory["allowed_tools"].is_null());
  const auto& tools = memory["tools"];
  EXPECT_TRUE(std::ranges::any_of(tools, [](const Json& t) {
    return t["name"] == "read_graph" && t["read_only"] == true;
  })) << tools.dump();

  // Turns both apps on and limits memory to read_graph, and the answer echoes that limit back.
  auto set = put(
      Json::array({{{"server_id", "memory"}, {"enabled", true}, {"allowed_tools", {"read_graph"}}},
                   {{"server_id", "filesystem"}, {"enabled", true}}}),
      owner);
  ASSERT_EQ(set.status, 200u) << set.body;
  EXPECT_EQ((entry(set.data()["servers"], "memory"))["allowed_tools"], Json({"read_graph"}));
  EXPECT_EQ((entry(set.data()["servers"], "filesystem"))["enabled"], true);

  // An app the next write leaves out is off, and keeps the tools it was given.
  auto next = put(Json::array({{{"server_id", "filesystem"}, {"enabled", true}}}), owner);
  ASSERT_EQ(next.status, 200u) << next.body;
  const auto& after = entry(client.get(bot_path(), owner.access_token).data()["servers"], "memory");
  EXPECT_EQ(after["enabled"], false);
  EXPECT_EQ(after["allowed_tools"], Json({"read_graph"}));
}

TEST_F(AppsSettingsTest, BadWritesAreRefusedAndChangeNothing) {
  // Memory is turned on first, so the final check shows that none of the refused writes switched
  // it off.
  ASSERT_EQ(put(Json::array({{{"server_id", "memory"}, {"enabled", true}}}), owner).status, 200u);
  // A body of the wrong shape is a 400 INVALID_REQUEST_BODY; this covers a non-list, a server_id
  // given twice, a missing enabled, a non-list allowed_tools and an empty tool name. An unknown
  // app and a missing connection are 404s, each with its own code.
  const struct {
    const char* what;
    Json servers;
    unsigned status;
    std::string code;
  } cases[] = {
      {"not a list", "memory", 400, "INVALID_REQUEST_BODY"},
      {"an unknown app", Json::array({{{"server_id", "gmail"}, {"enabled", true}}}), 404,
       "APP_NOT_FOUND"},
      {"one app twice",
       Json::array({{{"server_id", "memory"}, {"enabled", true}},
                    {{"server_id", "memory"}, {"enabled", false}}}),
       400, "INVALID_REQUEST_BODY"},
      {"no enabled", Json::array({{{"server_id", "memory"}}}), 400, "INVALID_REQUEST_BODY"},
      {"tools not a list",
       Json::array({{{"server_id", "memory"}, {"enabled", true}, {"allowed_tools", "all"}}}), 400,
       "INVALID_REQUEST_BODY"},
      {"an empty tool name",
       Json::array({{{"server_id", "memory"}, {"enabled", true}, {"allowed_tools", {""}}}}), 400,
       "INVALID_REQUEST_BODY"},
      {"a connection that does not exist",
       Json::array({{{"server_id", "memory"}, {"enabled", true}, {"connection_id", "nope"}}}), 404,
       "CONNECTION_NOT_FOUND"},
  };
  for (const auto& c : cases) {
    auto r = put(c.servers, owner);
    EXPECT_EQ(r.status, c.status) << c.what << ": " << r.body;
    EXPECT_EQ(r.code(), c.code) << c.what;
  }
  // A stranger's write is refused as AGENT_NOT_FOUND, the bot being hidden from them like the
  // workspace.
  EXPECT_EQ(put(Json::array(), stranger).code(), "AGENT_NOT_FOUND");
  const auto& memory =
      entry(client.get(bot_path(), owner.access_token).data()["servers"], "memory");
  EXPECT_EQ(memory["enabled"], true);
}

TEST_F(AppsSettingsTest, OtherPeoplesAccountsAndOtherWorkspacesConnectionsAreRefused) {
  Account member = sign_up(client, "mia@example.com", "Mia Member");  // not even in Acme
  // The "members" row belongs to an account that is not even in Acme, which is enough for it to be
  // someone else's personal connection.
  const auto other_org = paid_workspace(client, stranger, "Elsewhere");
  // Connections as a finished sign-in leaves them: the owner's own, a member's own, the
  // workspace's, and one of another workspace.
  const auto add = [&](const std::string& id, const std::string& org_id,
                       const std::string& owner_type, const std::string& user_id) {
    // Every value except the id is spliced into the SQL text, and the id is bound as ?1.
    edit_database(service,
                  "INSERT INTO app_connections (id, org_id, server_id, owner_type, user_id, "
                  "status, account_label, created_at) VALUES (?1, '" +
                      org_id + "', 'memory', '" + owner_type + "', '" + user_id +
                      "', 'ACTIVE', 'label', 1)",
                  id);
  };
  add("mine", org, "USER", owner.user_id);
  add("members", org, "USER", member.user_id);
  add("shared", org, "WORKSPACE", owner.user_id);
  add("theirs", other_org, "WORKSPACE", stranger.user_id);

  // The owner sees their own USER connection and the WORKSPACE one, but not another person's
  // personal one or another workspace's. The ids are sorted because the listing order is not
  // asserted.
  auto listed = client.get("/api/v1/mcp/connections?org_id=" + org, owner.access_token);
  ASSERT_EQ(listed.status, 200u) << listed.body;
  std::vector<std::string> ids;
  for (const auto& c : listed.data()) ids.push_back(c["id"]);
  std::ranges::sort(ids);
  EXPECT_EQ(ids, (std::vector<std::string>{"mine", "shared"}));

  // Another person's connection and another workspace's connection both look nonexistent, whether
  // attached to a bot or deleted.
  for (const char* id : {"members", "theirs"}) {
    auto used = put(
        Json::array({{{"server_id", "memory"}, {"enabled", true}, {"connection_id", id}}}), owner);
    EXPECT_EQ(used.code(), "CONNECTION_NOT_FOUND") << id;
    EXPECT_EQ(client.del("/api/v1/mcp/connections/" + std::string(id), owner.access_token).status,
              404u)
        << id;
  }
  auto uses =
      put(Json::array({{{"server_id", "memory"}, {"enabled", true}, {"connection_id", "shared"}}}),
          owner);
  ASSERT_EQ(uses.status, 200u) << uses.body;
  EXPECT_EQ((entry(uses.data()["servers"], "memory"))["connection"]["owner_type"], "WORKSPACE");

  // Disconnecting takes the account away from the bot that used it.
  ASSERT_EQ(client.del("/api/v1/mcp/connections/shared", owner.access_token).status, 200u);
  const auto& memory =
      entry(client.get(bot_path(), owner.access_token).data()["servers"], "memory");
  // The memory entry stays on the bot, and its connection_id becomes an empty string rather than
  // null.
  EXPECT_EQ(memory["connection_id"], "");
}

}  // namespace
}  // namespace korvi::service::testing
