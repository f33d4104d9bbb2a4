// Voice chat through the real service: sessions and who may use them, speech synthesised on this
// machine, the voices on offer, each person's settings, and the inputs it refuses.
#include <gtest/gtest.h>
#include <sodium.h>

#include <string>

#include "support/flows.hpp"
#include "support/service_process.hpp"
#include "voice/sessions.hpp"

namespace korvi::service::testing {
namespace {

// Each test gets a fresh service process, two signed-up accounts, a paid workspace owned by
// `owner` and a bot in it. Members initialise in declaration order, so `service` must come before
// `client`, and the accounts before `org` and `bot`.
class VoiceTest : public ::testing::Test {
 protected:
  ServiceProcess service{{"--bot-pace-ms", "0"}};
  // Built from the port of the process started just above, which is why `service` is declared
  // first.
  Client client{service.port()};
  Account owner = sign_up(client, "owner@example.com", "Olga Owner");
  Account stranger = sign_up(client, "stranger@example.com", "Sam Stranger");
  std::string org = paid_workspace(client, owner, "Acme");
  std::string bot = create_bot(client, owner, org, "Ada", "Planner");

  // Starts a session as the owner. It uses EXPECT, not ASSERT, so a refused start lets the caller
  // go on with whatever `data()` returns.
  Json start(const Json& body) {
    auto made = client.post("/api/v1/voice/sessions", body, owner.access_token);
    EXPECT_EQ(made.status, 200u) << made.body;
    return made.data();
  }
  // Takes the caller's account, so the same session can be tried with another person's token. It
  // returns the raw response, so callers can check status and error code themselves.
  Response speak(const std::string& session, const Json& body, const Account& who) {
    return client.post("/api/v1/voice/sessions/" + session + "/speak", body, who.access_token);
  }
};

// Decodes standard base64 (not the URL-safe variant) with libsodium. The buffer is as long as the
// text, which always covers the decoded size, and it is then cut to the length libsodium reports.
std::string unbase64(const std::string& text) {
  std::string out(text.size(), '\0');
  std::size_t length = 0;
  EXPECT_EQ(
      sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(),
                        text.size(), nullptr, &length, nullptr, sodium_base64_VARIANT_ORIGINAL),
      0);
  out.resize(length);
  return out;
}

// Reads four bytes at `at` as a little-endian unsigned 32-bit value; for example, bytes 80 3E 00
// 00 give 0x3E80 = 16000. The cast through `unsigned char` keeps bytes of 0x80 and above from
// sign-extending, and `at()` throws past the end.
std::uint32_t little(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes.at(at + i))) << (8 * i);
  }
  return value;
}

// Seconds of audio in a 16-bit mono WAV file, checking its header on the way.
double wav_seconds(const std::string& wav) {
  // A canonical header is 44 bytes, so anything longer holds at least one sample byte.
  EXPECT_GT(wav.size(), 44u);
  EXPECT_EQ(wav.substr(0, 4), "RIFF");
  EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
  // The RIFF size at offset 4 must be the file size minus 8, and the data size at offset 40 must
  // be the size minus 44. So only a plain 44-byte header with no extra chunks passes.
  EXPECT_EQ(little(wav, 4), wav.size() - 8);
  EXPECT_EQ(little(wav, 40), wav.size() - 44);
  // Data bytes divided by 2 bytes per 16-bit mono sample, then by the sample rate at offset 24.
  // For example, 64,000 bytes at 16,000 Hz gives 32,000 samples, which is 2.0 seconds.
  return static_cast<double>(wav.size() - 44) / 2.0 / little(wav, 24);
}

TEST_F(VoiceTest, StartsASessionAndSpeaksPlayableAudio) {
  auto session = start({{"agent_id", bot}});
  const std::string id = session["session_id"];
  // 600 seconds, the same ten minutes the `VoiceSessions` test checks as 600,000 ms.
  EXPECT_EQ(session["max_seconds"], 600);
  EXPECT_TRUE(session["stt"]["url"].get<std::string>().starts_with("ws://"));
  EXPECT_FALSE(session["expires_at"].get<std::string>().empty());

  // A sentence of seven words takes one to five seconds to say, whatever the voice.
  for (const auto& [body, voice] : {
           // Three ways to pick a voice: a `lang` attribute in markup, an explicit voice id, and a
           // `language` field. The second string only labels failure messages.
           std::pair{
               Json{{"text", "<voice lang=\"en-US\">Hello there, how are you today?</voice>"}},
               "default"},
           std::pair{Json{{"text", "Hello there, how are you today?"}, {"voice", "flite:rms"}},
                     "rms"},
           std::pair{Json{{"text", "Guten Tag, wie geht es dir heute?"}, {"language", "de"}},
                     "espeak de"},
       }) {
    auto spoken = speak(id, body, owner);
    // ASSERT, so a refused voice stops the test before it decodes a body that has no audio.
    ASSERT_EQ(spoken.status, 200u) << voice << ": " << spoken.body;
    EXPECT_EQ(spoken.data()["content_type"], "audio/wav");
    const double seconds = wav_seconds(unbase64(spoken.data()["audio_base64"]));
    EXPECT_GT(seconds, 1.0) << voice;
    EXPECT_LT(seconds, 5.0) << voice;
  }

  // A fresh speech-to-text address each time it is asked for.
  auto fresh = client.post("/api/v1/voice/sessions/" + id + "/stt", Json(), owner.access_token);
  ASSERT_EQ(fresh.status, 200u) << fresh.body;
  // Compared with the address returned when the session started.
  EXPECT_NE(fresh.data()["url"], session["stt"]["url"]);

  // Ended sessions are gone; ending answers 204.
  EXPECT_EQ(client.del("/api/v1/voice/sessions/" + id, owner.access_token).status, 204u);
  EXPECT_EQ(speak(id, {{"text", "Hello."}}, owner).code(), "VOICE_SESSION_NOT_FOUND");
}

// Every bad request is refused with its own status and code, and other people get 404. The final
// speak shows that none of these refusals ended the owner's session.
TEST_F(VoiceTest, RefusesBadInputAndOtherPeoplesSessions) {
  const std::string id = start({{"agent_id", bot}, {"language", "en-US"}})["session_id"];
  struct Case {
    const char* what;
    Json body;
    unsigned status;
    const char* code;
  };
  // The cases are markup with nothing to say, text that is too long, missing text, a well-formed
  // but unsupported language, and a malformed language. The first two and the last share
  // `INVALID_REQUEST_BODY`.
  for (const auto& c : {
           Case{"only markup",
                {{"text", R"(<voice lang="en"><break time="1s"/></voice>)"}},
                400,
                "INVALID_REQUEST_BODY"},
           Case{"100,000 characters",
                {{"text", std::string(100000, 'a')}},
                400,
                "INVALID_REQUEST_BODY"},
           Case{"no text", {{"language", "en"}}, 400, "INVALID_REQUEST_BODY"},
           Case{"a language no voice speaks",
                {{"text", "Hello."}, {"language", "xx-XX"}},
                400,
                "VOICE_LANGUAGE_UNSUPPORTED"},
           Case{"not a language code",
                {{"text", "Hello."}, {"language", "english please"}},
                400,
                "INVALID_REQUEST_BODY"},
       }) {
    auto answer = speak(id, c.body, owner);
    EXPECT_EQ(answer.status, c.status) << c.what << ": " << answer.body;
    EXPECT_EQ(answer.code(), c.code) << c.what;
  }

  // Someone else's session, bot or an unknown one reads as not there.
  EXPECT_EQ(speak(id, {{"text", "Hello."}}, stranger).status, 404u);
  EXPECT_EQ(client.del("/api/v1/voice/sessions/" + id, stranger.access_token).status, 404u);
  EXPECT_EQ(
      client.post("/api/v1/voice/sessions", {{"agent_id", bot}}, stranger.access_token).status,
      404u);
  EXPECT_EQ(
      client.post("/api/v1/voice/sessions", {{"agent_id", "nope"}}, owner.access_token).status,
      404u);

  // The session still serves its owner after all that.
  EXPECT_EQ(speak(id, {{"text", "Still here."}}, owner).status, 200u);
}

// Tests `voice::Sessions` directly, with times in milliseconds passed in, so no clock is involved.
// Expiry is exclusive: 599,999 ms after opening is found and 600,000 is expired. A different user
// gets `kMissing`, not `kExpired`, and `refresh_stt` refuses an expired session.
TEST(VoiceSessions, ExpireAfterTenMinutesWithAGoneAnswerAndBelongToOnePerson) {
  voice::Sessions sessions;
  const std::int64_t t0 = 1'000'000;
  auto s = sessions.open("u1", "bot", "", t0);
  EXPECT_EQ(s.expires_at, t0 + 600'000);
  EXPECT_EQ(sessions.find(s.id, "u1", t0 + 599'999), voice::Lookup::kFound);
  EXPECT_EQ(sessions.find(s.id, "u2", t0), voice::Lookup::kMissing);
  EXPECT_EQ(sessions.find(s.id, "u1", t0 + 600'000), voice::Lookup::kExpired);
  EXPECT_FALSE(sessions.refresh_stt(s.id, "u1", std::nullopt, t0 + 600'000));
  // An hour on, an expired session is forgotten.
  sessions.open("u1", "bot", "", t0 + 600'000 + 3'600'000);
  EXPECT_EQ(sessions.find(s.id, "u1", t0 + 600'000 + 3'600'000), voice::Lookup::kMissing);
}

TEST_F(VoiceTest, ListsRealVoicesAndKeepsEachPersonsSettings) {
  auto options = client.get("/api/v1/voice/options", owner.access_token).data();
  bool slt = false;
  bool german = false;
  // ORs over the whole list, so the position of each voice does not matter.
  for (const auto& v : options["voices"]) {
    slt = slt || (v["id"] == "flite:slt" && v["language"] == "en-US");
    german = german || v["language"] == "de";
  }
  EXPECT_TRUE(slt && german) << options.dump();
  EXPECT_EQ(options["languages"][0]["code"], "en-US");

  // A person who has set nothing gets language "auto" and an empty voices object.
  EXPECT_EQ(client.get("/api/v1/voice/settings", owner.access_token).data(),
            Json({{"language", "auto"}, {"voices", Json::object()}}));
  auto set = [&](const Json& body) {
    return client.patch("/api/v1/voice/settings", body, owner.access_token);
  };
  EXPECT_EQ(set({{"language", "hi-IN"}}).data()["language"], "hi-IN");
  // A patch that names only voices answers with the whole settings object and keeps the language
  // from the previous patch.
  EXPECT_EQ(set({{"voices", {{bot, "flite:rms"}}}}).data(),
            Json({{"language", "hi-IN"}, {"voices", {{bot, "flite:rms"}}}}));
  // A null value removes the bot's entry entirely, leaving `{}` rather than a key with null.
  EXPECT_EQ(set({{"voices", {{bot, nullptr}}}, {"language", "auto"}}).data(),
            Json({{"language", "auto"}, {"voices", Json::object()}}));
  EXPECT_EQ(set({{"language", "no such"}}).status, 400u);
  // A voice given as a number is refused like an unknown language code.
  EXPECT_EQ(set({{"voices", {{bot, 5}}}}).status, 400u);
  // Settings are per person.
  EXPECT_EQ(client.get("/api/v1/voice/settings", stranger.access_token).data()["language"], "auto");
}

}  // namespace
}  // namespace korvi::service::testing
