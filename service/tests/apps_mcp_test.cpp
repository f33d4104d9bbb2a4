// The MCP client against the real npm app servers the install script puts in tools/, and against
// small scripted servers that misbehave in the ways real ones can.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "apps/json_rpc.hpp"
#include "apps/mcp_client.hpp"

namespace {

using korvi::service::apps::McpClient;
using korvi::service::apps::parse_rpc_message;
using korvi::service::apps::ProcessSpec;
using namespace std::chrono_literals;

// The folder of the installed npm app servers, fixed at build time by the KORVI_MCP_SERVERS_BIN
// macro.
std::filesystem::path servers_bin() {
  return KORVI_MCP_SERVERS_BIN;
}

// Builds a spec running one installed server binary with extra arguments appended. A missing
// binary is a non-fatal failure, so the test carries on with a spec that points at the missing
// path.
ProcessSpec npm_server(const std::string& name, std::vector<std::string> args = {}) {
  const auto bin = servers_bin() / name;
  EXPECT_TRUE(std::filesystem::exists(bin)) << bin << " is missing: run scripts/install-deps.sh";
  ProcessSpec spec{{bin.string()}, {}, {}};
  for (auto& arg : args) spec.argv.push_back(std::move(arg));
  return spec;
}

// A scripted server: answers initialize properly, then behaves as `mode` says for every other
// request.
ProcessSpec scripted_server(const std::string& mode) {
  // Run with python3 -c. Only lines with an id get an answer; lines without one are skipped. After
  // initialize, "garbage" prints a non-JSON line, "other-id" answers with the id plus 1000,
  // "half-then-exit" writes part of a line and exits, "silent" sleeps 60 s, and "huge" writes one
  // line of 50 chunks of 1 MiB each.
  static const char* kScript = R"PY(
import json, sys, time
mode = sys.argv[1]
for line in sys.stdin:
    msg = json.loads(line)
    if 'id' not in msg:
        continue
    if msg['method'] == 'initialize':
        print(json.dumps({'jsonrpc': '2.0', 'id': msg['id'], 'result': {'protocolVersion': '2025-06-18', 'capabilities': {}, 'serverInfo': {'name': 'scripted'}}}), flush=True)
        continue
    if mode == 'garbage':
        print('this is not json {', flush=True)
    elif mode == 'other-id':
        print(json.dumps({'jsonrpc': '2.0', 'id': msg['id'] + 1000, 'result': {}}), flush=True)
    elif mode == 'half-then-exit':
        sys.stdout.write('{"jsonrpc": "2.0", "id": %d, "resu' % msg['id']); sys.stdout.flush(); sys.exit(0)
    elif mode == 'silent':
        time.sleep(60)
    elif mode == 'huge':
        sys.stdout.write('{"jsonrpc": "2.0", "id": %d, "result": {"content": [{"type": "text", "text": "' % msg['id'])
        chunk = 'x' * (1 << 20)
        for _ in range(50):
            sys.stdout.write(chunk)
        sys.stdout.write('"}]}}\n'); sys.stdout.flush()
)PY";
  // The mode comes after the script, which makes it sys.argv[1] inside Python.
  return ProcessSpec{{"python3", "-c", kScript, mode}, {}, {}};
}

TEST(AppsMcpClient, RealServersListAndCallTools) {
  McpClient everything(npm_server("mcp-server-everything"));
  // No start() call comes first: the client starts the server on its own, and the scripted cases
  // below rely on this too. The 20 s timeout leaves room for npm start-up.
  auto tools = everything.list_tools(20s);
  ASSERT_TRUE(tools) << tools.error().message;
  const bool has_echo =
      std::any_of(tools->begin(), tools->end(), [](const auto& t) { return t.name == "echo"; });
  EXPECT_TRUE(has_echo);
  auto echoed = everything.call_tool("echo", {{"message", "hello apps"}}, 10s);
  ASSERT_TRUE(echoed) << echoed.error().message;
  EXPECT_FALSE(echoed->is_error);
  EXPECT_NE(echoed->text.find("hello apps"), std::string::npos);

  // A tool that fails answers with isError, or the server refuses the call; neither ends it.
  auto unknown = everything.call_tool("no-such-tool", nlohmann::json::object(), 10s);
  // Either outcome passes: a failed call, or an answer marked is_error. A non-zero pid afterwards
  // shows the server still runs.
  EXPECT_TRUE(!unknown || unknown->is_error);
  EXPECT_NE(everything.pid(), 0);

  // The pid in the folder name keeps concurrent test processes from sharing the folder.
  const auto folder =
      std::filesystem::temp_directory_path() / ("korvi-apps-fs-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  { std::ofstream(folder / "notes.txt") << "x"; }
  McpClient files(npm_server("mcp-server-filesystem", {folder.string()}));
  auto listed = files.call_tool("list_directory", {{"path", folder.string()}}, 20s);
  ASSERT_TRUE(listed) << listed.error().message;
  EXPECT_NE(listed->text.find("notes.txt"), std::string::npos);
  // The folder confines the server: a path outside it is a tool error, not a listing.
  auto outside = files.call_tool("list_directory", {{"path", "/etc"}}, 10s);
  ASSERT_TRUE(outside) << outside.error().message;
  EXPECT_TRUE(outside->is_error);
  std::filesystem::remove_all(folder);

  const auto memory_file = std::filesystem::temp_directory_path() /
                           ("korvi-apps-mem-" + std::to_string(::getpid()) + ".jsonl");
  // The memory server reuses npm_server's argv and gets its storage file through the
  // MEMORY_FILE_PATH environment entry.
  McpClient memory(ProcessSpec{
      npm_server("mcp-server-memory").argv, {}, {{"MEMORY_FILE_PATH", memory_file.string()}}});
  auto stored = memory.call_tool(
      "create_entities",
      {{"entities",
        {{{"name", "Ada"}, {"entityType", "person"}, {"observations", {"likes tea"}}}}}},
      20s);
  ASSERT_TRUE(stored) << stored.error().message;
  auto found = memory.call_tool("search_nodes", {{"query", "tea"}}, 10s);
  ASSERT_TRUE(found) << found.error().message;
  EXPECT_NE(found->text.find("Ada"), std::string::npos);
  std::filesystem::remove(memory_file);
}

TEST(AppsMcpClient, KilledServerFailsTheCallAndIsRestartedOnNextUse) {
  McpClient everything(npm_server("mcp-server-everything"));
  ASSERT_TRUE(everything.start(20s));
  const pid_t first = everything.pid();
  ASSERT_NE(first, 0);
  // A negative pid signals the process group with id `first`, so any children of the server die
  // with it.
  std::thread killer([first] {
    std::this_thread::sleep_for(300ms);
    ::kill(-first, SIGKILL);
  });
  // A long-running tool is under way when the server is killed.
  auto cut =
      everything.call_tool("trigger-long-running-operation", {{"duration", 5}, {"steps", 5}}, 20s);
  killer.join();
  ASSERT_FALSE(cut);
  EXPECT_EQ(cut.error().message, "The app stopped before it answered");
  // The next call starts the server again, which shows as a new pid.
  auto again = everything.call_tool("echo", {{"message", "back"}}, 20s);
  ASSERT_TRUE(again) << again.error().message;
  EXPECT_NE(everything.pid(), first);
}

TEST(AppsMcpClient, MisbehavingServersGiveClearErrors) {
  struct Case {
    std::string mode;
    std::string error;
  };
  // Each misbehaviour maps to one message. An answer with the wrong id is never taken as the
  // answer, so "other-id" ends as a timeout, and the 1.5 s timeout keeps "silent" short. The
  // roughly 50 MiB line of "huge" is refused as too large.
  const std::vector<Case> cases = {
      {"garbage",
       "The app sent a message that could not be read: The app sent something other than JSON"},
      {"other-id", "The app did not answer in time"},
      {"half-then-exit", "The app stopped before it answered"},
      {"silent", "The app did not answer in time"},
      {"huge", "The app's answer is too large"},
  };
  for (const auto& c : cases) {
    McpClient client(scripted_server(c.mode));
    auto answer = client.call_tool("anything", nlohmann::json::object(), 1500ms);
    ASSERT_FALSE(answer) << c.mode;
    EXPECT_EQ(answer.error().message, c.error) << c.mode;
  }
}

// The stop token ends the wait long before the 30 s timeout. The 10 s bound leaves slack for a
// slow machine and still shows that the wait was cut short.
TEST(AppsMcpClient, CancellationStopsWaiting) {
  McpClient client(scripted_server("silent"));
  std::stop_source stop;
  std::thread canceller([&stop] {
    std::this_thread::sleep_for(300ms);
    stop.request_stop();
  });
  const auto began = std::chrono::steady_clock::now();
  auto answer = client.call_tool("anything", nlohmann::json::object(), 30s, stop.get_token());
  canceller.join();
  ASSERT_FALSE(answer);
  EXPECT_EQ(answer.error().message, "The request was cancelled");
  EXPECT_LT(std::chrono::steady_clock::now() - began, 10s);
}

// A message must be an object with jsonrpc "2.0". A message with an id needs a result or an error,
// and one without an id needs a method; the cases cover each way of breaking these.
TEST(AppsJsonRpc, ParsesMessagesAndRefusesMalformedOnes) {
  struct Case {
    const char* line;
    bool ok;
  };
  const std::vector<Case> cases = {
      {R"({"jsonrpc":"2.0","id":3,"result":{}})", true},
      {R"({"jsonrpc":"2.0","id":3,"error":{"code":-1,"message":"no"}})", true},
      {R"({"jsonrpc":"2.0","method":"notifications/progress","params":{}})", true},
      {R"({"jsonrpc":"1.0","id":3,"result":{}})", false},
      {R"({"jsonrpc":"2.0","result":{}})", false},
      {R"({"jsonrpc":"2.0","id":3})", false},
      {R"([1,2])", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_rpc_message(c.line).ok(), c.ok) << c.line;
  // An error answer still parses, with its message and code kept apart. -32602 is JSON-RPC's
  // invalid-params code.
  auto refused =
      parse_rpc_message(R"({"jsonrpc":"2.0","id":7,"error":{"code":-32602,"message":"bad"}})");
  ASSERT_TRUE(refused);
  EXPECT_EQ(*refused->error_message, "bad");
  EXPECT_EQ(refused->error_code, -32602);
}

}  // namespace
