// Requests waiting for a person, and the workspace audit log of tool use and answers.
#include <gtest/gtest.h>

#include <set>

#include "support/chat_socket.hpp"
#include "support/flows.hpp"
#include "support/service_process.hpp"

namespace korvi::service::testing {
namespace {

// Each test starts its own service process with --bot-pace-ms set to 0, signs Pat up, gives Pat a
// paid INDIVIDUAL workspace holding one bot, Nova, and opens a chat socket. Members initialise in
// declaration order, so the client needs the service's port first and the bot needs the workspace.
class ApprovalsTest : public ::testing::Test {
 protected:
  ServiceProcess service{{"--bot-pace-ms", "0"}};
  Client client{service.port()};
  Account pat = sign_up(client, "pat@example.com", "Pat Doe");
  std::string org = paid_workspace(client, pat, "Pat's crew", "INDIVIDUAL");
  std::string nova = create_bot(client, pat, org, "Nova");
  ChatSocket socket{service.port()};

  // Sends a chat message to Nova as Pat and returns the turn id from the "queued" frame, or an
  // empty string when that frame has none; it does not wait for the turn to end.
  std::string say(const std::string& text) {
    socket.send({{"action", "message"}, {"agent_id", nova}, {"message", text}}, pat.access_token);
    return socket.expect("queued").value("turn_id", "");
  }
  // The approvals route names no workspace, so what it lists depends only on whose token asks.
  Json approvals(const Account& who) {
    return client.get("/api/v1/chat/approvals", who.access_token).data();
  }
  // `query` is appended as it stands, so it must begin with "?" when given. A non-200 status is
  // recorded as a failure, but the body is still parsed and returned.
  Json audit(const std::string& query = "") {
    auto r = client.get(org_path(org, "/audit") + query, pat.access_token);
    EXPECT_EQ(r.status, 200u) << r.body;
    return r.data();
  }
  // Answers one permission request over Pat's socket. These tests send "always" and "deny", and
  // the last test shows that other words are refused.
  void answer(const std::string& turn, const std::string& call, const std::string& decision) {
    socket.send({{"action", "permission"},
                 {"agent_id", nova},
                 {"turn_id", turn},
                 {"call_id", call},
                 {"decision", decision}},
                pat.access_token);
  }
};

// The "/demo permission" command makes Nova ask to send an email through Gmail, so exactly one
// request waits until it is answered.
TEST_F(ApprovalsTest, WaitingRequestIsListedUntilAnsweredAndTheLogNamesWhoAnswered) {
  const auto turn = say("/demo permission");
  const auto call = socket.expect("permission_request").value("call_id", "");
  auto pending = approvals(pat);
  ASSERT_EQ(pending.size(), 1u) << pending.dump();
  EXPECT_EQ(pending[0]["turn_id"], turn);
  EXPECT_EQ(pending[0]["call_id"], call);
  EXPECT_EQ(pending[0]["agent_id"], nova);
  EXPECT_EQ(pending[0]["name"], "Send email");
  EXPECT_EQ(pending[0]["server"], "Gmail");
  EXPECT_EQ(pending[0]["kind"], "permission");
  EXPECT_EQ(pending[0]["choices"], Json::array());
  EXPECT_FALSE(pending[0].value("asked_at", "").empty());
  // While the request is unanswered, the audit log's "waiting" list holds it too.
  EXPECT_EQ(audit()["waiting"].size(), 1u);

  // Someone else neither sees nor answers it, and cannot read the workspace's log.
  Account bob = sign_up(client, "bob@example.com", "Bob");
  EXPECT_EQ(approvals(bob), Json::array());
  // Bob gets his own socket. His frame names no agent, yet the refusal is NOT_FOUND, and his read
  // of the audit log is a 404 like any non-member's.
  ChatSocket bobs(service.port());
  bobs.send({{"action", "permission"}, {"turn_id", turn}, {"call_id", call}, {"decision", "deny"}},
            bob.access_token);
  EXPECT_EQ(bobs.expect("error")["code"], "NOT_FOUND");
  EXPECT_EQ(client.get(org_path(org, "/audit"), bob.access_token).status, 404u);

  // "always" grants the whole app, so the log gains a grant event besides the approved use. Events
  // come newest first, so with total 2 the grant is at index 0 and the use at index 1.
  answer(turn, call, "always");
  // Waits for the turn to end, so the finished tool use is logged before the log is read.
  socket.turn(turn);
  EXPECT_EQ(approvals(pat), Json::array());
  auto page = audit();
  EXPECT_EQ(page["waiting"], Json::array());
  EXPECT_EQ(page["scope"], "workspace");
  ASSERT_EQ(page["total"], 2) << page.dump();
  const auto& grant = page["events"][0];
  EXPECT_EQ(grant["decision"], "granted");
  EXPECT_EQ(grant["scope_type"], "MCP_SERVER");
  EXPECT_EQ(grant["tool"], "mcp__gmail");
  EXPECT_EQ(grant["source"], "CHAT");
  EXPECT_EQ(grant["user_name"], "Pat Doe");
  const auto& used = page["events"][1];
  EXPECT_EQ(used["decision"], "approved");
  EXPECT_EQ(used["tool"], "mcp__gmail__send_email");
  EXPECT_EQ(used["tool_name"], "Send email");
  EXPECT_EQ(used["agent_name"], "Nova");
  EXPECT_EQ(used["user_name"], "Pat Doe");
  EXPECT_EQ(used["status"], "OK");
  EXPECT_TRUE(used["duration_ms"].is_number());
  EXPECT_FALSE(used["answered_at"].is_null());
  EXPECT_EQ(used["summary"], "Send “Weekly summary” to team@example.com");
}

// "/demo question" makes Nova ask for a form rather than a permission. Its pending entry carries
// the same title, fields and expiry as the input_request frame.
TEST_F(ApprovalsTest, QuestionIsListedWithItsFormAndTheLogNamesWhoAnsweredIt) {
  const auto turn = say("/demo question");
  auto request = socket.expect("input_request");
  auto pending = approvals(pat);
  ASSERT_EQ(pending.size(), 1u);
  EXPECT_EQ(pending[0]["kind"], "input");
  EXPECT_EQ(pending[0]["input"]["title"], request["title"]);
  EXPECT_EQ(pending[0]["input"]["fields"], request["fields"]);
  EXPECT_EQ(pending[0]["input"]["expires_at"], request["expires_at"]);
  auto waiting = audit()["waiting"];
  ASSERT_EQ(waiting.size(), 1u) << waiting.dump();
  EXPECT_EQ(waiting[0]["tool_name"], "Sign in to Example Bank");
  EXPECT_EQ(waiting[0]["summary"], "I need these to carry on.");

  // The answer carries plain answers and secrets. The password goes with its surrounding spaces as
  // typed, and neither value may appear anywhere in the audit page.
  socket.send({{"action", "input"},
               {"agent_id", nova},
               {"turn_id", turn},
               {"call_id", request["call_id"]},
               {"answers", {{"code", "123456"}}},
               {"secrets", {{"password", "  hunter2  "}}}},
              pat.access_token);
  socket.turn(turn);
  EXPECT_EQ(approvals(pat), Json::array());
  auto page = audit();
  EXPECT_EQ(page["waiting"], Json::array());
  ASSERT_EQ(page["events"].size(), 1u) << page.dump();
  const auto& answered = page["events"][0];
  EXPECT_EQ(answered["decision"], "approved");
  EXPECT_EQ(answered["kind"], "input");
  EXPECT_EQ(answered["user_name"], "Pat Doe");
  EXPECT_FALSE(answered["answered_at"].is_null());
  // What the person typed stays out of the log.
  EXPECT_EQ(page.dump().find("hunter2"), std::string::npos);
  EXPECT_EQ(page.dump().find("123456"), std::string::npos);

  // A cancelled question is logged as refused.
  const auto again = say("/demo question");
  // Sending cancel instead of answers counts as a refusal and is flagged, so the newest event on
  // the ?flagged=true page is this denial.
  socket.send({{"action", "input"},
               {"agent_id", nova},
               {"turn_id", again},
               {"call_id", socket.expect("input_request")["call_id"]},
               {"cancel", true}},
              pat.access_token);
  socket.turn(again);
  EXPECT_EQ(audit("?flagged=true")["events"][0]["decision"], "denied");
}

TEST_F(ApprovalsTest, AuditPagesFilterAndCountEveryToolUse) {
  // Three "/demo tools" turns log two tools each without asking, and one denied permission adds a
  // seventh event: 3 × 2 + 1 = 7.
  for (int i = 0; i < 3; ++i) socket.turn(say("/demo tools"));  // two tools each
  const auto turn = say("/demo permission");
  answer(turn, socket.expect("permission_request").value("call_id", ""), "deny");
  socket.turn(turn);

  // With limit 4, the first page holds the four newest events, the denial first. Offset 4 returns
  // the remaining 3, and the set of ids shows that the two pages do not overlap.
  auto first = audit("?limit=4");
  EXPECT_EQ(first["total"], 7);
  ASSERT_EQ(first["events"].size(), 4u);
  EXPECT_EQ(first["events"][0]["decision"], "denied");
  EXPECT_EQ(first["events"][0]["user_name"], "Pat Doe");
  auto older = audit("?limit=4&offset=4");
  ASSERT_EQ(older["events"].size(), 3u);
  std::set<std::string> ids;
  for (const auto* p : {&first, &older}) {
    for (const auto& e : (*p)["events"]) ids.insert(e.value("id", ""));
  }
  EXPECT_EQ(ids.size(), 7u);
  // Tools that ran without asking, with how they ended.
  std::multiset<std::string> outcomes;
  for (const auto* p : {&first, &older}) {
    for (const auto& e : (*p)["events"]) {
      // Only "allowed" events are tools that ran without asking. In each of the three turns
      // web_search ends OK and the GitHub listing ends ERROR.
      if (e["decision"] == "allowed")
        outcomes.insert(e.value("tool", "") + ":" + e.value("status", ""));
    }
  }
  EXPECT_EQ(outcomes.count("web_search:OK"), 3u);
  EXPECT_EQ(outcomes.count("mcp__github__list_issues:ERROR"), 3u);

  // Only the denied email counts as flagged. The allowed runs, including the three that ended in
  // ERROR, do not.
  auto flagged = audit("?flagged=true");
  EXPECT_EQ(flagged["total"], 1);
  ASSERT_EQ(flagged["events"].size(), 1u);
  EXPECT_EQ(flagged["events"][0]["tool"], "mcp__gmail__send_email");

  // A limit of 0 or 201, a negative offset, a non-numeric limit and flagged=1 are each a 400.
  for (const std::string bad : {"?limit=0", "?limit=201", "?offset=-1", "?limit=x", "?flagged=1"}) {
    EXPECT_EQ(client.get(org_path(org, "/audit") + bad, pat.access_token).status, 400u) << bad;
  }
}

// Decisions are compared case-sensitively, so "allow", "ALWAYS" and the empty string each get
// INVALID_DECISION, and after every refusal the request stays pending.
TEST_F(ApprovalsTest, DecisionOutsideTheThreeIsRefused) {
  const auto turn = say("/demo permission");
  const auto call = socket.expect("permission_request").value("call_id", "");
  for (const std::string decision : {"allow", "ALWAYS", ""}) {
    answer(turn, call, decision);
    EXPECT_EQ(socket.expect("error")["code"], "INVALID_DECISION") << decision;
  }
  // The request still waits for a real answer.
  EXPECT_EQ(approvals(pat).size(), 1u);
}

}  // namespace
}  // namespace korvi::service::testing
