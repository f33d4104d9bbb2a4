// The practice bot's answers to messages spoken in voice chat: speech markup streamed in pieces
// marked as such, kept whole in the conversation's history.
#include <gtest/gtest.h>

#include "support/chat_socket.hpp"
#include "support/flows.hpp"
#include "support/service_process.hpp"

namespace korvi::service::testing {
namespace {

// Each test starts its own service with replies unpaced. It signs Pat up into a paid individual
// workspace that holds one bot, Nova, and every message in these tests goes to Nova.
class VoiceReplyTest : public ::testing::Test {
 protected:
  ServiceProcess service{{"--bot-pace-ms", "0"}};
  Client client{service.port()};
  Account pat = sign_up(client, "pat@example.com", "Pat Doe");
  std::string org = paid_workspace(client, pat, "Pat's crew", "INDIVIDUAL");
  std::string nova = create_bot(client, pat, org, "Nova", "Outbound sales");

  // Sends text to Nova, marked as spoken only when `voice` is set. It returns the frames of the
  // turn the service queued for it, found by the turn id in the `queued` frame that must come
  // first.
  std::vector<Json> say(ChatSocket& socket, const std::string& text, bool voice) {
    Json action = {{"action", "message"}, {"agent_id", nova}, {"message", text}};
    if (voice) action["voice"] = true;
    socket.send(action, pat.access_token);
    return socket.turn(socket.expect("queued").value("turn_id", ""));
  }
};

// The search restarts one character after each hit, so overlapping matches are counted too; an
// empty `text` gives zero.
std::size_t count(const std::string& text, std::string_view what) {
  std::size_t n = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST_F(VoiceReplyTest, SpokenMessagesGetSpeechMarkupInTheirLanguage) {
  ChatSocket socket(service.port());
  socket.send({{"action", "open"}, {"agent_id", nova}}, pat.access_token);
  socket.expect("session");

  struct Case {
    const char* said;
    const char* open;
    std::vector<std::string> words;
  };
  // Each case gives an utterance, the opening its reply must start with, and words the reply must
  // contain. The second case also puts a tag in the input, and its expected quote shows that tag
  // echoed with its angle brackets gone.
  for (const auto& c : {
           Case{"what is the weather like in london today",
                R"(<voice lang="en-US"><s>Hi Pat!</s><break time="300ms"/> <s>I'm Nova, )",
                {"“what is the weather like in london today”", "good question"}},
           Case{"मौसम कैसा है <b>",
                R"(<voice lang="hi-IN"><s>नमस्ते Pat।</s><break time="300ms"/> )",
                {"“मौसम कैसा है  b”", "।</s>"}},
       }) {
    auto frames = say(socket, c.said, true);
    ASSERT_EQ(frames.back()["type"], "done") << c.said;
    std::size_t deltas = 0;
    for (const auto& f : frames) {
      if (f["type"] != "delta") continue;
      ++deltas;
      EXPECT_EQ(f.value("voice", false), true) << f.dump();
    }
    EXPECT_GT(deltas, 10u) << c.said;  // Streamed in pieces, tags split among them.
    const auto reply = delta_text(frames);
    EXPECT_TRUE(reply.starts_with(c.open)) << reply;
    EXPECT_TRUE(reply.ends_with("</s></voice>")) << reply;
    EXPECT_EQ(count(reply, "<s>"), count(reply, "</s>")) << reply;
    // Each `<s>` adds two `<` with its `</s>`, and the voice opening, the single break and
    // `</voice>` add three more. Four sentences therefore give 11, and any other tag in the reply
    // breaks the equality.
    EXPECT_EQ(count(reply, "<"), 2 * count(reply, "<s>") + 3)
        << "only s, break and voice tags: " << reply;
    for (const auto& word : c.words) EXPECT_NE(reply.find(word), std::string::npos) << reply;
  }

  // Typed messages still get plain text.
  auto typed = say(socket, "Hello there", false);
  for (const auto& f : typed) EXPECT_FALSE(f.contains("voice")) << f.dump();
  EXPECT_EQ(delta_text(typed).find('<'), std::string::npos);

  // The history keeps the spoken reply's markup for the client to strip.
  ChatSocket later(service.port());
  later.send({{"action", "open"}, {"agent_id", nova}}, pat.access_token);
  auto messages = later.expect("session")["messages"];
  // Three messages were sent, two spoken and one typed, and each has its reply, so there are six
  // in alternating order: index 1 is the English spoken reply and index 3 the Hindi one.
  ASSERT_EQ(messages.size(), 6u) << messages.dump();
  EXPECT_EQ(messages[0]["content"], "what is the weather like in london today");
  EXPECT_TRUE(messages[1]["content"].get<std::string>().starts_with(R"(<voice lang="en-US">)"));
  EXPECT_TRUE(messages[3]["content"].get<std::string>().starts_with(R"(<voice lang="hi-IN">)"));
}

}  // namespace
}  // namespace korvi::service::testing
