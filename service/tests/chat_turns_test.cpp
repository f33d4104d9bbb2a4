// The chat socket's conversations: history, streamed turns, requests that wait for the person,
// stopping, the practice bot's showcases, and turns that outlive a dropped socket.
#include <gtest/gtest.h>

#include <set>

#include "support/chat_socket.hpp"
#include "support/flows.hpp"
#include "support/service_process.hpp"

namespace korvi::service::testing {
namespace {

using std::chrono::milliseconds;

// Each test starts a fresh service and workspace. Nova is given a role and two lines of
// instructions, so a test can check that only the first line reaches the practice bot's reply,
// while Rhea gets a role only.
class ChatTurnsTest : public ::testing::Test {
 protected:
  ServiceProcess service{{"--bot-pace-ms", "0"}};
  Client client{service.port()};
  Account pat = sign_up(client, "pat@example.com", "Pat Doe");
  std::string org = paid_workspace(client, pat, "Pat's crew", "INDIVIDUAL");
  std::string nova = create_bot(client, pat, org, "Nova", "Outbound sales",
                                "Keep replies short.\nNever promise discounts.");
  std::string rhea = create_bot(client, pat, org, "Rhea", "Research");

  // The helper opens the bot's conversation as Pat and returns the session frame, which carries
  // the stored history as messages.
  Json open(ChatSocket& socket, const std::string& bot) {
    socket.send({{"action", "open"}, {"agent_id", bot}}, pat.access_token);
    return socket.expect("session");
  }
  // Sends a message and returns its turn id from the `queued` answer.
  std::string say(ChatSocket& socket, const std::string& text, const std::string& bot = "") {
    // An empty bot id falls back to Nova, which is the bot most tests talk to.
    socket.send({{"action", "message"}, {"agent_id", bot.empty() ? nova : bot}, {"message", text}},
                pat.access_token);
    auto queued = socket.expect("queued");
    // The check is non-fatal, so an empty id is still returned and the caller's later checks fail
    // on it.
    EXPECT_FALSE(queued.value("turn_id", "").empty()) << queued.dump();
    return queued.value("turn_id", "");
  }
};

TEST_F(ChatTurnsTest, TurnFramesCarryTheTurnAndEndInDoneThenHistoryHoldsBothSides) {
  ChatSocket socket(service.port());
  auto session = open(socket, nova);
  EXPECT_EQ(session["agent_id"], nova);
  EXPECT_EQ(session["messages"], Json::array());

  // The surrounding spaces are deliberate: the reply quotes the text trimmed, and the stored user
  // message is trimmed as well.
  const auto turn = say(socket, "  How are the leads today?  ");
  auto frames = socket.turn(turn);
  ASSERT_FALSE(frames.empty());
  for (const auto& f : frames) {
    EXPECT_EQ(f["turn_id"], turn) << f.dump();
    EXPECT_EQ(f["agent_id"], nova) << f.dump();
  }
  EXPECT_GT(frames.size(), 10u);  // streamed in small pieces
  const auto& done = frames.back();
  ASSERT_EQ(done["type"], "done");
  // A turn that ends normally has no stopped field. The stop test expects stopped to be true
  // instead.
  EXPECT_FALSE(done.contains("stopped"));
  // The practice bot answers from the message and the first line of its instructions.
  const auto reply = delta_text(frames);
  // The reply must include the role, the first instruction line and the trimmed message, each in
  // curly quotes. It must not include the second instruction line.
  EXPECT_NE(reply.find("I'm Nova, your Outbound sales"), std::string::npos) << reply;
  EXPECT_NE(reply.find("“Keep replies short.”"), std::string::npos) << reply;
  EXPECT_EQ(reply.find("discounts"), std::string::npos) << reply;
  EXPECT_NE(reply.find("“How are the leads today?”"), std::string::npos) << reply;

  // A separate connection opens the conversation, so the history comes from what was stored rather
  // than from this socket's frames.
  ChatSocket later(service.port());
  auto messages = open(later, nova)["messages"];
  ASSERT_EQ(messages.size(), 2u) << messages.dump();
  EXPECT_EQ(messages[0]["sender_type"], "USER");
  EXPECT_EQ(messages[0]["content"], "How are the leads today?");
  EXPECT_EQ(messages[1]["sender_type"], "AGENT");
  EXPECT_EQ(messages[1]["content"], reply);
  // The id in the done frame is the id under which the reply was stored.
  EXPECT_EQ(messages[1]["id"], done["message_id"]);
  EXPECT_FALSE(messages[1].value("created_at", "").empty());
  // Each bot has its own conversation.
  EXPECT_EQ(open(later, rhea)["messages"], Json::array());
}

TEST_F(ChatTurnsTest, ShowcasePromptsProduceEveryKindOfFrame) {
  struct Case {
    std::string prompt;
    std::set<std::string> types;  ///< Must all appear.
    std::string last;             ///< done or error
  };
  const Case cases[] = {
      {"/demo steps", {"delta", "step"}, "done"},
      {"/demo tools", {"tool_start", "tool_progress", "tool_end", "delta"}, "done"},
      {"/demo ask rhea",
       {"tool_start", "bot_talk_start", "bot_talk_step", "bot_talk_end", "tool_end"},
       "done"},
      {"/demo app", {"connection_needed", "delta"}, "done"},
      {"/demo card", {"card", "delta"}, "done"},
      {"/demo file", {"attachment", "delta"}, "done"},
      {"/demo error", {"delta"}, "error"},
      {"/demo long", {"delta"}, "done"},
      {"/demo echo # Title\n\n```js\nlet a = 1;\n```", {"delta"}, "done"},
      {"/demo", {"delta"}, "done"},
      {"/demo code", {"delta"}, "done"},
      {"/demo math", {"delta"}, "done"},
      {"/demo diagram", {"delta"}, "done"},
      {"/demo chart", {"delta"}, "done"},
      {"/demo rich", {"delta"}, "done"},
      {"/demo busy", {"step", "tool_start", "tool_end", "delta"}, "done"},
      {"/demo memory", {"card", "delta"}, "done"},
  };
  ChatSocket socket(service.port());
  open(socket, nova);
  // One socket runs every prompt in turn. Each say waits for queued, and turn collects that turn's
  // frames through its last one before the next prompt is sent.
  for (const auto& c : cases) {
    const auto turn = say(socket, c.prompt);
    auto frames = socket.turn(turn);
    std::set<std::string> seen;
    for (const auto& f : frames) seen.insert(f.value("type", ""));
    for (const auto& type : c.types) EXPECT_TRUE(seen.contains(type)) << c.prompt << ": " << type;
    EXPECT_EQ(frames.back()["type"], c.last) << c.prompt;
    // A failed model turn ends with an error frame, not done, and that frame carries the code and
    // message a client shows.
    if (c.last == "error") {
      EXPECT_EQ(frames.back()["code"], "MODEL_ERROR");
      EXPECT_NE(frames.back().value("message", "").find("could not answer right now"),
                std::string::npos);
    }
  }
  // Steps, cards and attachments are kept with the stored reply.
  auto messages = open(socket, nova)["messages"];
  // reply_to finds the first stored message whose content equals the prompt and returns the
  // message right after it. If the prompt is not found, it returns an empty Json, so the checks on
  // it fail. This relies on every prompt in the table being unique.
  auto reply_to = [&](const std::string& prompt) {
    for (std::size_t i = 0; i + 1 < messages.size(); ++i) {
      if (messages[i]["content"] == prompt) return messages[i + 1];
    }
    return Json();
  };
  EXPECT_EQ(reply_to("/demo steps")["steps"].size(), 2u);
  EXPECT_EQ(reply_to("/demo card")["cards"].size(), 2u);
  EXPECT_EQ(reply_to("/demo card")["cards"][0]["kind"], "page");
  // The card's page is one the bot really wrote, so the card's Open finds it.
  const std::string card_page = reply_to("/demo card")["cards"][0]["page"]["id"];
  // The card's page id is fetched over REST as Pat. A 200 with the expected title shows that the
  // card points at a page that was really written.
  auto opened = client.get("/api/v1/pages/" + card_page, pat.access_token);
  EXPECT_EQ(opened.status, 200u) << opened.body;
  EXPECT_EQ(opened.data()["title"], "Launch checklist");
  EXPECT_EQ(reply_to("/demo file")["attachments"][0]["name"], "report.csv");
  // The echo keeps the text as written, new lines and fences included.
  EXPECT_EQ(reply_to("/demo echo # Title\n\n```js\nlet a = 1;\n```")["content"],
            "# Title\n\n```js\nlet a = 1;\n```");
  // rfind with position 0 only matches at the start, so this checks that the reply begins with
  // Rhea's answer.
  EXPECT_EQ(reply_to("/demo ask rhea")["content"].get<std::string>().rfind("Rhea says:", 0), 0u);
  // The rich reply holds every kind of block, fences intact after word-by-word streaming.
  const auto rich = reply_to("/demo rich")["content"].get<std::string>();
  // Each marker belongs to one kind of block. Finding them intact shows that splitting the reply
  // word by word did not break fences or table rows.
  for (const char* part : {"```mermaid\n", "```chart\n", "```diff\n", "```go\n", "$$", "- [x] ",
                           "> [!TIP]", "| :--- | :---: | ---: |"}) {
    EXPECT_NE(rich.find(part), std::string::npos) << part;
  }
  EXPECT_EQ(reply_to("/demo memory")["cards"][0]["kind"], "memory_saved");
}

TEST_F(ChatTurnsTest, PermissionRequestWaitsUntilAnsweredAndTheAnswerDecides) {
  struct Case {
    std::string prompt, decision, tool_status;
  };
  // Permission is tried with both decisions, plus a payment request. The payment case has an empty
  // tool_status, which skips the tool_end check below.
  const Case cases[] = {
      {"/demo permission", "allow_once", "ok"},
      {"/demo permission", "deny", "denied"},
      {"/demo payment", "allow_once", ""},
  };
  ChatSocket socket(service.port());
  open(socket, nova);
  for (const auto& c : cases) {
    const auto turn = say(socket, c.prompt);
    auto request = socket.expect("permission_request");
    EXPECT_EQ(request["turn_id"], turn);
    const auto call = request.value("call_id", "");
    ASSERT_FALSE(call.empty());
    // A payment request offers exactly two choices and carries an amount. A service permission
    // request names the service and offers an empty choices list.
    if (c.prompt == "/demo payment") {
      EXPECT_EQ(request["payment"]["currency"], "USD");
      EXPECT_EQ(request["payment"]["amount"], 12.5);
      EXPECT_EQ(request["choices"], Json({"allow_once", "deny"}));
    } else {
      EXPECT_EQ(request["server"], "Gmail");
      EXPECT_EQ(request["choices"], Json::array());
    }
    // Nothing more comes while the request waits but the person's notification of it.
    auto more = socket.next(milliseconds(400));
    if (more && (*more)["type"] == "notification") more = socket.next(milliseconds(400));
    EXPECT_FALSE(more.has_value()) << c.prompt << " " << (more ? more->dump() : "");

    socket.send({{"action", "permission"},
                 {"agent_id", nova},
                 {"turn_id", turn},
                 {"call_id", call},
                 {"decision", c.decision}},
                pat.access_token);
    // The first frame after the decision must be answered for the same call_id, and the turn must
    // still end in done.
    auto rest = socket.turn(turn);
    ASSERT_FALSE(rest.empty());
    EXPECT_EQ(rest.front()["type"], "answered");
    EXPECT_EQ(rest.front()["call_id"], call);
    EXPECT_EQ(rest.back()["type"], "done");
    if (!c.tool_status.empty()) {
      bool ended = false;
      // The tool_end for this call must carry a status matching the decision: ok after allow_once,
      // denied after deny.
      for (const auto& f : rest) {
        if (f["type"] == "tool_end" && f["call_id"] == call) {
          EXPECT_EQ(f["status"], c.tool_status);
          ended = true;
        }
      }
      EXPECT_TRUE(ended) << c.decision;
    }
    // A second answer to the finished turn is quietly dropped.
    socket.send(
        {{"action", "permission"}, {"turn_id", turn}, {"call_id", call}, {"decision", "always"}},
        pat.access_token);
    // This late answer lacks an agent_id and comes after the turn is done. Unlike the bad frames
    // in the access tests, it draws no error frame at all.
    EXPECT_FALSE(socket.next(milliseconds(200)).has_value());
  }
}

TEST_F(ChatTurnsTest, QuestionFormAnswersArriveAndSecretsAreNeverEchoedOrStored) {
  ChatSocket socket(service.port());
  open(socket, nova);
  const auto turn = say(socket, "/demo question");
  auto form = socket.expect("input_request");
  EXPECT_EQ(form["fields"].size(), 3u);
  EXPECT_EQ(form["fields"][1]["type"], "secret");
  EXPECT_FALSE(form.value("expires_at", "").empty());
  // Plain answers and secrets travel in separate fields. The password has surrounding spaces, yet
  // only the fragment hunter2 is searched for afterwards.
  socket.send({{"action", "input"},
               {"agent_id", nova},
               {"turn_id", turn},
               {"call_id", form["call_id"]},
               {"answers", {{"code", "123456"}, {"account", "Savings"}}},
               {"secrets", {{"password", " hunter2-secret "}}}},
              pat.access_token);
  auto rest = socket.turn(turn);
  const auto reply = delta_text(rest);
  EXPECT_NE(reply.find("Savings"), std::string::npos) << reply;
  // Every frame of the turn is serialized and searched, and the reopened session's history is
  // searched too, so the secret appears in neither the stream nor storage.
  EXPECT_EQ(Json(rest).dump().find("hunter2"), std::string::npos);
  EXPECT_EQ(open(socket, nova).dump().find("hunter2"), std::string::npos);

  // Cancelling the form lets the bot carry on without the answers.
  const auto second = say(socket, "/demo question");
  auto again = socket.expect("input_request");
  socket.send(
      {{"action", "input"}, {"turn_id", second}, {"call_id", again["call_id"]}, {"cancel", true}},
      pat.access_token);
  EXPECT_NE(delta_text(socket.turn(second)).find("leave the bank alone"), std::string::npos);
}

TEST_F(ChatTurnsTest, StopEndsTheTurnAsStoppedAndDiscardDropsTheReply) {
  // The same scenario runs once keeping the partial reply and once discarding it, each time on a
  // fresh socket.
  for (const bool discard : {false, true}) {
    ChatSocket socket(service.port());
    open(socket, rhea);
    const auto turn = say(socket, "/demo permission", rhea);
    // until collects frames up to the permission request, while the turn is paused, so partial is
    // exactly what had streamed before the stop.
    auto before = socket.until("permission_request");
    const auto partial = delta_text(before);
    EXPECT_FALSE(partial.empty());
    socket.send({{"action", "stop"}, {"agent_id", rhea}, {"turn_id", turn}, {"discard", discard}},
                pat.access_token);
    auto rest = socket.turn(turn);
    ASSERT_EQ(rest.size(), 1u) << Json(rest).dump();  // nothing of the reply after the stop
    EXPECT_EQ(rest[0]["type"], "done");
    EXPECT_EQ(rest[0]["stopped"], true);
    // A stored reply is reported by message_id, so the id is present only when the partial reply
    // is kept.
    EXPECT_EQ(rest[0].contains("message_id"), !discard);

    auto messages = open(socket, rhea)["messages"];
    ASSERT_FALSE(messages.empty());
    // With discard, the user's message is the last one stored. Otherwise the stored reply is
    // exactly the text streamed before the stop.
    if (discard) {
      EXPECT_EQ(messages.back()["sender_type"], "USER") << messages.dump();
    } else {
      EXPECT_EQ(messages.back()["content"], partial);
    }
  }
}

TEST_F(ChatTurnsTest, TurnOutlivesADroppedSocketAndAReconnectGetsHistoryAndTheRest) {
  std::string turn, call, partial;
  {
    ChatSocket first(service.port());
    open(first, nova);
    turn = say(first, "/demo permission");
    auto before = first.until("permission_request");
    call = before.back()["call_id"];
    partial = delta_text(before);
  }  // dropped while the bot waits

  ChatSocket second(service.port());
  auto session = open(second, nova);
  // Only the user's message is stored while the reply is still in progress.
  ASSERT_EQ(session["messages"].size(), 1u);
  EXPECT_EQ(session["messages"][0]["content"], "/demo permission");
  // What the turn sent so far comes right after the history, then it carries on live.
  auto replay = second.until("permission_request");
  EXPECT_EQ(delta_text(replay), partial);
  EXPECT_EQ(replay.back()["call_id"], call);
  second.send({{"action", "permission"},
               {"agent_id", nova},
               {"turn_id", turn},
               {"call_id", call},
               {"decision", "allow_once"}},
              pat.access_token);
  auto rest = second.turn(turn);
  EXPECT_EQ(rest.back()["type"], "done");
  // Once the resumed turn is done, the history holds both the user's message and the reply.
  EXPECT_EQ(open(second, nova)["messages"].size(), 2u);
}

TEST_F(ChatTurnsTest, OtherConnectionsOfTheConversationSeeTheMessageAndFollowTheReply) {
  ChatSocket phone(service.port());
  ChatSocket laptop(service.port());
  ChatSocket elsewhere(service.port());
  open(phone, nova);
  open(laptop, nova);
  open(elsewhere, rhea);
  const auto turn = say(phone, "Ping from the phone");
  // The laptop's first frame after the phone's message must be the mirrored user message, tagged
  // with the turn it started.
  auto mirror = laptop.next();
  ASSERT_TRUE(mirror.has_value());
  EXPECT_EQ((*mirror)["type"], "user_message");
  EXPECT_EQ((*mirror)["turn_id"], turn);
  EXPECT_EQ((*mirror)["text"], "Ping from the phone");
  EXPECT_EQ((*mirror)["agent_id"], nova);
  EXPECT_FALSE((*mirror).value("sent_at", "").empty());
  // Both connections of the conversation must end up with the same reply text.
  EXPECT_EQ(delta_text(laptop.turn(turn)), delta_text(phone.turn(turn)));
  // The phone is drained until it has been quiet for 200 ms, and no user_message may be among its
  // frames.
  for (auto frame = phone.next(milliseconds(200)); frame; frame = phone.next(milliseconds(200))) {
    EXPECT_NE((*frame)["type"], "user_message");  // the sender gets no echo of its own message
  }
  // A connection open on a different bot receives nothing from this turn.
  EXPECT_FALSE(elsewhere.next(milliseconds(200)).has_value());
}

}  // namespace
}  // namespace korvi::service::testing
