// Bots using their apps in a chat turn: real calls to the npm app servers, asking first unless
// the bot may go ahead, every use in the audit log, and apps the bot cannot use.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "support/chat_socket.hpp"
#include "support/flows.hpp"
#include "support/service_process.hpp"

namespace korvi::service::testing {
namespace {

// Each test runs its own service with a paid INDIVIDUAL workspace owned by Pat and one bot, Nova.
// Nova's apps stay off until switch_on turns them on.
class AppsChatTest : public ::testing::Test {
 protected:
  ServiceProcess service{{"--bot-pace-ms", "0"}};
  Client client{service.port()};
  Account pat = sign_up(client, "pat@example.com", "Pat Doe");
  std::string org = paid_workspace(client, pat, "Pat's crew", "INDIVIDUAL");
  std::string nova = create_bot(client, pat, org, "Nova");
  ChatSocket socket{service.port()};

  // Replaces Nova's whole app list with `servers` through PUT, so any app left out ends up off. A
  // failed write stops the test.
  void switch_on(const Json& servers) {
    auto r = client.send("PUT", "/api/v1/agents/" + nova + "/mcp",
                         Json{{"servers", servers}}.dump(), pat.access_token);
    ASSERT_EQ(r.status, 200u) << r.body;
  }
  std::string say(const std::string& text) {
    socket.send({{"action", "message"}, {"agent_id", nova}, {"message", text}}, pat.access_token);
    return socket.expect("queued").value("turn_id", "");
  }
  void answer(const std::string& turn, const std::string& call, const std::string& decision) {
    socket.send({{"action", "permission"},
                 {"agent_id", nova},
                 {"turn_id", turn},
                 {"call_id", call},
                 {"decision", decision}},
                pat.access_token);
  }
  // Lists the frame types of a turn with the streamed "delta" text frames dropped, so tests
  // compare the sequence of events alone. The text itself is read through delta_text.
  static std::vector<std::string> types(const std::vector<Json>& frames) {
    std::vector<std::string> out;
    for (const auto& f : frames) {
      const std::string type = f.value("type", "");
      if (type != "delta") out.push_back(type);
    }
    return out;
  }
  Json audit() {
    auto r = client.get(org_path(org, "/audit"), pat.access_token);
    EXPECT_EQ(r.status, 200u) << r.body;
    return r.data();
  }
};

// "/demo app <server> <tool> <json>" makes Nova call that tool with those arguments. The memory
// app asks first because nothing grants it yet.
TEST_F(AppsChatTest, AToolRunsAfterApprovalAndAlwaysLetsItGoAheadNextTime) {
  switch_on(Json::array({{{"server_id", "memory"}, {"enabled", true}}}));
  const auto turn = say(R"(/demo app memory create_entities {"entities": [{"name": "Ada", )"
                        R"("entityType": "person", "observations": ["likes tea"]}]})");
  auto ask = socket.expect("permission_request");
  EXPECT_EQ(ask["tool"], "mcp__memory__create_entities");
  EXPECT_EQ(ask["server"], "Memory graph");
  answer(turn, ask["call_id"], "always");
  auto frames = socket.turn(turn);
  EXPECT_EQ(types(frames),
            (std::vector<std::string>{"answered", "tool_start", "tool_end", "done"}));
  // frames[2] indexes the raw frames, so it relies on no delta frame arriving before tool_end.
  EXPECT_EQ(frames[2]["status"], "ok");
  EXPECT_NE(delta_text(frames).find("Memory graph answered"), std::string::npos);

  // The graph really holds it, and the bot no longer asks.
  const auto again = say("what do you remember");
  // A plain question now runs read_graph with no permission_request, because "always" granted the
  // whole memory app.
  auto read = socket.turn(again);
  EXPECT_EQ(types(read), (std::vector<std::string>{"tool_start", "tool_end", "done"}));
  EXPECT_NE(delta_text(read).find("likes tea"), std::string::npos) << delta_text(read);
  // The memory app keeps its graph in a file per workspace under the service's data directory.
  EXPECT_TRUE(std::filesystem::exists(service.data_dir() / "apps" / org / "memory.jsonl"));

  auto log = audit();
  std::vector<std::string> decisions;
  for (const auto& e : log["events"]) decisions.push_back(e["decision"]);
  // Newest first: the read that went ahead, the grant, and the approved first use.
  EXPECT_EQ(decisions, (std::vector<std::string>{"allowed", "granted", "approved"})) << log.dump();
  EXPECT_EQ(log["events"][0]["tool"], "mcp__memory__read_graph");
  EXPECT_EQ(log["events"][0]["status"], "OK");
  EXPECT_EQ(log["events"][2]["status"], "OK");
  // One permission is stored, and its scope is the app key "memory" rather than the single tool.
  auto permissions = client.get("/api/v1/agents/" + nova + "/permissions", pat.access_token).data();
  ASSERT_EQ(permissions.size(), 1u);
  EXPECT_EQ(permissions[0]["scope_key"], "memory");
}

// The files app sees the workspace's folder under computers/<org>/files. The grant is posted
// beforehand, so no permission_request interrupts these turns.
TEST_F(AppsChatTest, TheFilesAppSeesOnlyTheWorkspaceFolder) {
  switch_on(Json::array({{{"server_id", "filesystem"}, {"enabled", true}}}));
  const auto folder = service.data_dir() / "computers" / org / "files";
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "notes.txt") << "hello";
  client.post("/api/v1/agents/" + nova + "/permissions",
              {{"scope_type", "MCP_SERVER"}, {"scope_key", "filesystem"}}, pat.access_token);

  auto listed = socket.turn(say("list the files"));
  EXPECT_NE(delta_text(listed).find("notes.txt"), std::string::npos) << delta_text(listed);

  // A path outside the folder is the app's refusal: the tool fails and the turn ends normally.
  auto outside =
      socket.turn(say(R"(/demo app filesystem read_text_file {"path": "/etc/hostname"})"));
  EXPECT_EQ(outside.back()["type"], "done");
  // Finds the first tool_end frame. find_if returns end() when there is none, and the ASSERT
  // checks this before the dereference.
  const auto end =
      std::ranges::find_if(outside, [](const Json& f) { return f["type"] == "tool_end"; });
  ASSERT_NE(end, outside.end());
  EXPECT_EQ((*end)["status"], "error");
  EXPECT_NE(delta_text(outside).find("failed"), std::string::npos) << delta_text(outside);
}

// Each message must end in a lone done frame, with no tool frames, and its reply gives the reason:
// an app that is off, an unknown app, a tool outside allowed_tools, arguments that are not a JSON
// object, and a bare app name, whose reply names echo, the one tool allowed.
TEST_F(AppsChatTest, AppsTheBotCannotUseAreExplainedWithoutCallingThem) {
  switch_on(
      Json::array({{{"server_id", "everything"}, {"enabled", true}, {"allowed_tools", {"echo"}}}}));
  const struct {
    const char* message;
    const char* says;
  } cases[] = {
      {"/demo app memory read_graph", "turn it on for me"},
      {"/demo app gmail send", "no app called"},
      {R"(/demo app everything get-sum {"a": 1, "b": 2})", "not allowed to use get-sum"},
      {"/demo app everything echo [1, 2]", "aren't a JSON object"},
      {"/demo app everything", "echo"},
      // A plain sentence about an app the bot lacks is an ordinary message.
      {"remember that the launch is on Friday", "You wrote"},
  };
  for (const auto& c : cases) {
    auto frames = socket.turn(say(c.message));
    EXPECT_EQ(types(frames), std::vector<std::string>{"done"}) << c.message;
    EXPECT_NE(delta_text(frames).find(c.says), std::string::npos)
        << c.message << ": " << delta_text(frames);
  }
}

// Denying skips tool_start: the turn goes answered, then tool_end with status denied, then done,
// and the newest audit event is the denial.
TEST_F(AppsChatTest, DenyingStopsTheToolAndTheLogSaysSo) {
  switch_on(Json::array({{{"server_id", "everything"}, {"enabled", true}}}));
  const auto turn = say(R"(/demo app everything echo {"message": "hi"})");
  auto ask = socket.expect("permission_request");
  answer(turn, ask["call_id"], "deny");
  auto frames = socket.turn(turn);
  EXPECT_EQ(types(frames), (std::vector<std::string>{"answered", "tool_end", "done"}));
  EXPECT_EQ(frames[1]["status"], "denied");
  EXPECT_EQ(audit()["events"][0]["decision"], "denied");
}

}  // namespace
}  // namespace korvi::service::testing
