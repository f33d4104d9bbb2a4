// The speech-to-text socket: its binary framing checked against vectors written by an independent
// implementation of the same encoding, real recognition of synthesised speech streamed as the
// client streams a microphone, and the input it refuses.
#include <gtest/gtest.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <deque>
#include <memory>
#include <string>
#include <thread>

#include "support/flows.hpp"
#include "support/service_process.hpp"
#include "voice/eventstream.hpp"
#include "voice/synth.hpp"

namespace korvi::service::testing {
namespace {

namespace beast = boost::beast;
using voice::decode_message;
using voice::encode_message;

// Turns each pair of hex digits into one byte. A trailing odd digit is dropped, and a pair that is
// not hex makes std::stoi throw.
std::string from_hex(std::string_view hex) {
  std::string out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    out.push_back(static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  }
  return out;
}

// Messages written by the npm package @smithy/eventstream-codec.
constexpr std::string_view kAudioHex =
    "0000006e000000582690cf830d3a6d6573736167652d747970650700056576656e740b3a6576656e742d74797065"
    "07000a417564696f4576656e740d3a636f6e74656e742d747970650700186170706c69636174696f6e2f6f637465"
    "742d73747265616d0100ff7f008002bd98d8";
constexpr std::string_view kTranscriptHex =
    "0000008200000055b50599e00d3a6d6573736167652d747970650700056576656e740b3a6576656e742d74797065"
    "07000f5472616e7363726970744576656e740d3a636f6e74656e742d747970650700106170706c69636174696f6e"
    "2f6a736f6e7b225472616e736372697074223a7b22526573756c7473223a5b5d7d7dc4a72c92";
// Headers of every type (true, false, byte, short, integer, long, bytes, timestamp, UUID) and
// one string header last.
constexpr std::string_view kMixedHex =
    "0000007800000068efe99d0d0379657300026e6f0101620207017303012c01690400011170016c05000000000000"
    "0000037261770600020909047768656e080000018bcfe568000269640912345678123412341234123456789abc0b"
    "3a6576656e742d7479706507000a417564696f4576656e74bfab97e6";

// The three headers every audio event carries, in the order the reference vectors were written
// with; `audio` wraps every chunk it sends in them.
const std::vector<std::pair<std::string, std::string>> kAudioHeaders = {
    {":message-type", "event"},
    {":event-type", "AudioEvent"},
    {":content-type", "application/octet-stream"}};

// Both directions are checked against the same byte strings, so a failure shows whether writing or
// reading drifted.
TEST(EventStream, AgreesWithAnIndependentCodecBothWays) {
  // Written here, byte for byte what the other codec writes.
  const std::string audio_payload{'\x01', '\x00', '\xff', '\x7f', '\x00', '\x80'};
  EXPECT_EQ(encode_message(kAudioHeaders, audio_payload), from_hex(kAudioHex));
  EXPECT_EQ(encode_message({{":message-type", "event"},
                            {":event-type", "TranscriptEvent"},
                            {":content-type", "application/json"}},
                           R"({"Transcript":{"Results":[]}})"),
            from_hex(kTranscriptHex));

  // Read here: string headers in order, the payload whole, other header types skipped.
  auto audio = decode_message(from_hex(kAudioHex));
  ASSERT_TRUE(audio) << audio.error().message;
  EXPECT_EQ(audio->headers, kAudioHeaders);
  EXPECT_EQ(audio->payload, audio_payload);
  // The mixed vector has a value of every width before its string header, so finding that last
  // header intact means each width was stepped over correctly.
  auto mixed = decode_message(from_hex(kMixedHex));
  ASSERT_TRUE(mixed) << mixed.error().message;
  ASSERT_EQ(mixed->headers.size(), 1u);
  EXPECT_EQ(mixed->header(":event-type"), "AudioEvent");
  EXPECT_TRUE(mixed->payload.empty());

  // Round trip of UTF-8 text and an empty payload.
  auto back = decode_message(encode_message({{"näme", "välue ✓"}}, ""));
  ASSERT_TRUE(back);
  // Names and values are kept as raw UTF-8 bytes, so non-ASCII text comes back unchanged.
  EXPECT_EQ(back->header("näme"), "välue ✓");
  // Checks the checksum routine against the usual CRC-32 check value for the input 123456789.
  EXPECT_EQ(voice::crc32("123456789"), 0xCBF43926U);
}

// Writes `value` big-endian into the four bytes at `at`. Those bytes must already exist, because
// it overwrites rather than appends.
void put32(std::string& bytes, std::size_t at, std::uint32_t value) {
  for (std::size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (8 * (3 - i)));
}

// A message with the given raw header section and payload, its lengths and checksums right.
std::string sealed(const std::string& headers, const std::string& payload = "") {
  // Builds the layout: total length, headers length and a checksum of those eight bytes form a
  // 12-byte prelude, followed by headers and payload, then a checksum of everything before it. The
  // lengths are written before the checksums that cover them.
  std::string out(12, '\0');
  out += headers + payload + std::string(4, '\0');
  put32(out, 0, static_cast<std::uint32_t>(out.size()));
  put32(out, 4, static_cast<std::uint32_t>(headers.size()));
  put32(out, 8, voice::crc32(std::string_view(out).substr(0, 8)));
  put32(out, out.size() - 4, voice::crc32(std::string_view(out).substr(0, out.size() - 4)));
  return out;
}

TEST(EventStream, RefusesEveryKindOfBrokenMessage) {
  const std::string good = from_hex(kAudioHex);
  std::string prelude = good;
  // Byte 9 lies in the prelude checksum, bytes 8 to 11, so the lengths still hold and only that
  // check can fail.
  prelude[9] ^= 1;
  std::string body = good;
  // The last four bytes are the message checksum, so six from the end is a payload byte, and only
  // the whole-message checksum fails.
  body[body.size() - 6] ^= 1;
  std::string oversized_headers = good;
  // Changing the headers length also spoils the prelude checksum, yet the expected error is a
  // wrong length, so lengths are checked before checksums.
  put32(oversized_headers, 4, 0x100);
  struct Case {
    const char* what;
    std::string bytes;
    const char* error;
  };
  // Each sealed case holds one raw header: a one-byte name length, the name, a one-byte type and
  // its value, with strings led by a two-byte length. Sealing keeps lengths and checksums right,
  // so only header parsing can fail.
  for (const auto& c : {
           // Fifteen bytes is one short of the 16 every message needs for its 12-byte prelude and
           // 4-byte trailing checksum, even with no headers or payload.
           Case{"15 bytes", good.substr(0, 15), "message too short"},
           Case{"cut short", good.substr(0, good.size() - 1), "wrong length"},
           Case{"a byte too many", good + "x", "wrong length"},
           Case{"headers longer than the message", oversized_headers, "wrong length"},
           Case{"prelude changed", prelude, "prelude checksum"},
           Case{"payload changed", body, "message checksum"},
           Case{"value type 10", sealed(std::string("\x01k\x0a", 3)), "unknown header type"},
           Case{"name past the end", sealed(std::string("\x09k\x07", 3)),
                "header runs past its end"},
           Case{"string past the end",
                sealed(std::string("\x01k\x07\x00\x05"
                                   "ab",
                                   7)),
                "header runs past its end"},
           Case{"string length cut", sealed(std::string("\x01k\x07\x00", 4)),
                "header runs past its end"},
           Case{"integer past the end", sealed(std::string("\x01k\x04\x00\x00", 5)),
                "header runs past its end"},
       }) {
    auto decoded = decode_message(c.bytes);
    ASSERT_FALSE(decoded) << c.what;
    // Decoding must return an error rather than throw, and the whole message text is compared,
    // prefix included.
    EXPECT_EQ(decoded.error().message, std::string("event stream: ") + c.error) << c.what;
  }
}

/// A speech-to-text socket client: messages are read in the background of each wait.
class SttClient {
 public:
  SttClient(std::uint16_t port, const std::string& url) : ws_(ioc_) {
    const auto path = url.substr(url.find('/', std::string("ws://").size()));
    ws_.next_layer().connect({boost::asio::ip::make_address("127.0.0.1"), port});
    ws_.handshake("127.0.0.1", path);
  }

  // Write errors are ignored, so sending to a socket the service has already refused and closed
  // does not throw; the refusal is then read with `next`.
  void send(const std::string& bytes, bool binary = true) {
    ws_.binary(binary);
    beast::error_code ignored;
    ws_.write(boost::asio::buffer(bytes), ignored);
  }
  // Every chunk goes out as its own event; an empty `pcm` still sends an event, with no payload.
  void audio(const std::string& pcm) { send(encode_message(kAudioHeaders, pcm)); }

  /// The next message, decoded, or nothing when none came within `wait` or the socket closed.
  std::optional<voice::StreamMessage> next(std::chrono::milliseconds wait) {
    // The deadline is fixed first, so the whole call, not each wait, is bounded by `wait`.
    const auto deadline = std::chrono::steady_clock::now() + wait;
    read_more();
    // An io_context stops once it runs out of work, so it must be restarted before every poll or
    // run.
    ioc_.restart();
    ioc_.poll();  // Whatever has arrived already, even when not waiting at all.
    while (messages_.empty() && !closed_) {
      const auto left = deadline - std::chrono::steady_clock::now();
      if (left <= std::chrono::steady_clock::duration::zero()) break;
      ioc_.restart();
      // Runs at most one handler, usually the completion of the pending read, which queues a
      // message or marks the socket closed and rearms the read.
      ioc_.run_one_for(left);
    }
    // Messages already queued are still returned after a close, so a refusal that arrives just
    // before the close is not lost.
    if (messages_.empty()) return std::nullopt;
    auto decoded = decode_message(messages_.front());
    messages_.pop_front();
    EXPECT_TRUE(decoded) << "the service wrote a message that does not decode";
    if (!decoded) return std::nullopt;
    return std::move(*decoded);
  }
  bool closed() const { return closed_; }

 private:
  // Keeps one read outstanding, since a websocket stream allows only one pending read. Each
  // completion stores the whole message and rearms; any error, a clean close included, ends
  // reading for good. Reads only progress while `next` runs the io_context.
  void read_more() {
    if (reading_ || closed_) return;
    reading_ = true;
    ws_.async_read(buffer_, [this](beast::error_code ec, std::size_t) {
      reading_ = false;
      if (ec) {
        closed_ = true;
        return;
      }
      messages_.push_back(beast::buffers_to_string(buffer_.data()));
      // Emptying the buffer makes the next read start a fresh message instead of appending to this
      // one.
      buffer_.consume(buffer_.size());
      read_more();
    });
  }

  boost::asio::io_context ioc_;
  beast::websocket::stream<boost::asio::ip::tcp::socket> ws_;
  beast::flat_buffer buffer_;
  std::deque<std::string> messages_;
  bool reading_ = false;
  bool closed_ = false;
};

// One recognised result: the text of its first alternative and whether it is marked partial.
struct Said {
  std::string text;
  bool partial;
};

// Every message seen during recognition must be a transcript event. Each result in it is reduced
// to its first alternative, and a payload that is not JSON throws from the parse.
std::vector<Said> results_of(const voice::StreamMessage& m) {
  EXPECT_EQ(m.header(":message-type"), "event");
  EXPECT_EQ(m.header(":event-type"), "TranscriptEvent");
  std::vector<Said> out;
  const auto body = Json::parse(m.payload);
  for (const auto& r : body["Transcript"]["Results"]) {
    out.push_back({r["Alternatives"][0]["Transcript"], r["IsPartial"]});
  }
  return out;
}

// 16 kHz 16-bit mono samples of `text` spoken by Flite's slt voice, then `silence` seconds of
// quiet, as little-endian bytes.
std::string speech_pcm(const std::string& text, double silence) {
  auto speech = voice::synthesize(text, "en-US", "flite:slt");
  EXPECT_TRUE(speech);
  if (!speech) return {};
  EXPECT_EQ(speech->sample_rate, 16000);
  // Drops a 44-byte WAV header to leave the samples. Silence is 16000 samples a second at two
  // bytes each, so 1.0 adds 32000 zero bytes.
  return speech->wav.substr(44) + std::string(static_cast<std::size_t>(silence * 32000), '\0');
}

class SttTest : public ::testing::Test {
 protected:
  ServiceProcess service{{"--bot-pace-ms", "0"}};
  Client client{service.port()};
  Account owner = sign_up(client, "owner@example.com", "Olga Owner");
  std::string org = paid_workspace(client, owner, "Acme");
  std::string bot = create_bot(client, owner, org, "Ada", "Planner");

  // Opens a voice session for the bot. Fields in `extra`, such as the language, are merged over
  // the default body and would replace the agent id if given.
  Json start(const Json& extra = Json::object()) {
    Json body = {{"agent_id", bot}};
    body.update(extra);
    auto made = client.post("/api/v1/voice/sessions", body, owner.access_token);
    EXPECT_EQ(made.status, 200u) << made.body;
    return made.data();
  }
  std::string url_of(const Json& session) { return session["stt"]["url"]; }
};

TEST_F(SttTest, StreamedSpeechYieldsPartialResultsThenAFinalTranscript) {
  const auto pcm = speech_pcm("What is the weather like in London today?", 1.0);
  SttClient stt(service.port(), url_of(start({{"language", "en-US"}})));
  std::vector<Said> heard;
  bool partial_while_streaming = false;
  // 100 ms chunks at the pace a microphone makes them, reading whatever came back meanwhile.
  for (std::size_t at = 0; at < pcm.size(); at += 3200) {
    // 3200 bytes is 1600 samples, 100 ms at 16 kHz; the last chunk is shorter when the audio does
    // not divide evenly.
    stt.audio(pcm.substr(at, 3200));
    // A zero wait only collects what has already arrived, so results seen here were sent while
    // audio was still streaming.
    while (auto m = stt.next(std::chrono::milliseconds(0))) {
      for (auto& r : results_of(*m)) {
        partial_while_streaming = partial_while_streaming || r.partial;
        heard.push_back(r);
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  stt.audio("");  // The end of the stream.
  // Each wait may take up to ten seconds. The loop ends when the service closes the socket after
  // its last result, or when nothing comes in time.
  while (auto m = stt.next(std::chrono::seconds(10))) {
    for (auto& r : results_of(*m)) heard.push_back(r);
  }
  // The service must close the stream itself once the end event is handled.
  EXPECT_TRUE(stt.closed());
  EXPECT_TRUE(partial_while_streaming);

  std::vector<std::string> finals;
  std::size_t partials = 0;
  for (const auto& r : heard) {
    EXPECT_FALSE(r.text.empty());
    if (r.partial) {
      ++partials;
    } else {
      finals.push_back(r.text);
    }
  }
  // At least three partial results show that recognition was streamed rather than done once at the
  // end.
  EXPECT_GE(partials, 3u);
  // The pause after the sentence ends the utterance: one final result, close to what was said.
  ASSERT_EQ(finals.size(), 1u);
  EXPECT_NE(finals[0].find("weather"), std::string::npos) << finals[0];
  EXPECT_NE(finals[0].find("london"), std::string::npos) << finals[0];
  // The final result must come last, after every partial.
  EXPECT_FALSE(heard.back().partial);
}

TEST_F(SttTest, StreamsAtTheSameTimeAreRecognisedApartAndEndWithTheirAudio) {
  // Two people's sessions streaming at once, chunk for chunk, each ended by an empty audio event
  // straight after the speech, with no pause for the recogniser to notice.
  Account other = sign_up(client, "other@example.com", "Otto Other");
  const std::string other_org = paid_workspace(client, other, "Other");
  const std::string other_bot = create_bot(client, other, other_org, "Bo", "Helper");
  // The second session belongs to another account, so the two streams come from different users
  // and workspaces.
  auto theirs =
      client.post("/api/v1/voice/sessions", {{"agent_id", other_bot}}, other.access_token);
  ASSERT_EQ(theirs.status, 200u) << theirs.body;
  const std::vector<std::string> said = {
      speech_pcm("Hello, can you hear me?", 0.0),
      speech_pcm("What is the weather like in London today?", 0.0)};
  std::vector<std::unique_ptr<SttClient>> streams;
  streams.push_back(std::make_unique<SttClient>(service.port(), url_of(start())));
  streams.push_back(std::make_unique<SttClient>(service.port(), url_of(theirs.data())));
  // Chunks alternate between the two sockets with no sleep, so their audio arrives interleaved.
  // The shorter clip stops sending once its bytes run out.
  for (std::size_t at = 0; at < std::max(said[0].size(), said[1].size()); at += 3200) {
    for (std::size_t i = 0; i < 2; ++i) {
      if (at < said[i].size()) streams[i]->audio(said[i].substr(at, 3200));
    }
  }
  for (auto& stream : streams) stream->audio("");
  // Every final result of a stream is appended, so an utterance split into several finals still
  // matches.
  std::vector<std::string> finals(2);
  for (std::size_t i = 0; i < 2; ++i) {
    while (auto m = streams[i]->next(std::chrono::seconds(10))) {
      for (auto& r : results_of(*m)) {
        if (!r.partial) finals[i] += r.text;
      }
    }
    EXPECT_TRUE(streams[i]->closed());
  }
  // Each stream must hold a word only its own speech had and lack the other's, which shows the
  // streams' audio was not mixed.
  EXPECT_NE(finals[0].find("hear"), std::string::npos) << finals[0];
  EXPECT_EQ(finals[0].find("london"), std::string::npos) << finals[0];
  EXPECT_NE(finals[1].find("london"), std::string::npos) << finals[1];
  EXPECT_EQ(finals[1].find("hear"), std::string::npos) << finals[1];
}

// The exception a socket answers after `send`, which must then close.
std::pair<std::string, std::string> refusal(SttClient& stt) {
  // The refusal must be the first message the socket receives.
  auto m = stt.next(std::chrono::seconds(10));
  if (!m) return {"no message", ""};
  EXPECT_EQ(m->header(":message-type"), "exception");
  auto body = Json::parse(m->payload, nullptr, false);
  // After the exception nothing else may arrive, and the socket must be closed within five
  // seconds.
  EXPECT_FALSE(stt.next(std::chrono::seconds(5)));
  EXPECT_TRUE(stt.closed());
  // A missing exception type becomes an empty string, so the case's own comparison reports it.
  return {std::string(m->header(":exception-type").value_or("")), body.value("Message", "")};
}

TEST_F(SttTest, BadInputGetsAnExceptionAndTheServiceKeepsServing) {
  auto session = start();
  const std::string id = session["session_id"];
  auto url = url_of(session);
  // 3200 zero bytes of audio with one byte flipped at offset 100, past the 12-byte prelude, so the
  // lengths and prelude still pass and only the message checksum breaks.
  std::string bad_checksum = encode_message(kAudioHeaders, std::string(3200, '\0'));
  bad_checksum[100] ^= 1;
  struct Case {
    const char* what;
    std::string bytes;
    bool binary;
    const char* type;
    const char* message;
  };
  // Each case opens a new socket on the same address, so a refused socket must leave the session
  // usable.
  for (const auto& c : {
           Case{"payload checksum", bad_checksum, true, "BadRequestException",
                "event stream: message checksum"},
           Case{"too short", "abc", true, "BadRequestException", "event stream: message too short"},
           Case{"unknown event type",
                encode_message({{":message-type", "event"}, {":event-type", "VideoEvent"}}, "ab"),
                true, "BadRequestException", "Only audio events are taken here."},
           Case{"odd length", encode_message(kAudioHeaders, std::string(3201, '\0')), true,
                "BadRequestException", "Audio must be whole 16-bit samples."},
           Case{"1 MiB chunk", encode_message(kAudioHeaders, std::string(1 << 20, '\0')), true,
                "BadRequestException", "An audio event may carry at most one second of audio."},
           Case{"a text message", "hello", false, "BadRequestException",
                "Messages are binary event stream messages."},
       }) {
    SttClient stt(service.port(), url);
    // 3201 bytes leaves half a sample, and 1 MiB is far above the 32000 bytes that one second of
    // 16 kHz 16-bit audio takes.
    stt.send(c.bytes, c.binary);
    const auto [type, message] = refusal(stt);
    EXPECT_EQ(type, c.type) << c.what;
    EXPECT_EQ(message, c.message) << c.what;
  }

  // A stream takes as much audio as a session lasts, ten minutes, and no more.
  {
    SttClient stt(service.port(), url);
    // One second is 32000 bytes, so 600 of them fill the ten minutes exactly and are all taken;
    // the two bytes after, a single sample, go over.
    const auto second = encode_message(kAudioHeaders, std::string(32000, '\0'));
    for (int i = 0; i < 600; ++i) stt.send(second);
    stt.audio(std::string(2, '\0'));
    const auto [type, message] = refusal(stt);
    EXPECT_EQ(type, "LimitExceededException");
    EXPECT_EQ(message, "A stream takes at most 10 minutes of audio.");
  }

  // A language without a recognition model is refused as soon as the socket opens.
  {
    // The session starts with that language, and its socket answers with the refusal before any
    // audio is sent.
    SttClient stt(service.port(), url_of(start({{"language", "de-DE"}})));
    const auto [type, message] = refusal(stt);
    EXPECT_EQ(type, "BadRequestException");
    EXPECT_EQ(message, "Speech recognition isn't available for de-DE on this server.");
  }

  // The service still recognises speech on the same session after all that.
  {
    // A full second of trailing silence lets the recogniser end the utterance by itself, since
    // this block sends no end event.
    const auto pcm = speech_pcm("Hello, can you hear me?", 1.0);
    SttClient stt(service.port(), url);
    for (std::size_t at = 0; at < pcm.size(); at += 3200) stt.audio(pcm.substr(at, 3200));
    bool final_seen = false;
    while (auto m = stt.next(std::chrono::seconds(10))) {
      for (auto& r : results_of(*m)) final_seen = final_seen || !r.partial;
      // Stops at the first final result, leaving the socket open for the steps that follow.
      if (final_seen) break;
    }
    EXPECT_TRUE(final_seen);

    // Ending the voice chat ends its stream at the next audio.
    ASSERT_EQ(client.del("/api/v1/voice/sessions/" + id, owner.access_token).status, 204u);
    // The ended session is only noticed when audio arrives, so one more chunk is sent to bring out
    // the exception.
    stt.audio(std::string(3200, '\0'));
    // Transcript events still in flight may come first; they are skipped until the exception.
    while (auto m = stt.next(std::chrono::seconds(10))) {
      if (m->header(":message-type") == "exception") {
        EXPECT_EQ(Json::parse(m->payload)["Message"], "This voice chat has ended.");
        break;
      }
    }
    EXPECT_FALSE(stt.next(std::chrono::seconds(5)));
    EXPECT_TRUE(stt.closed());
  }
}

TEST_F(SttTest, OnlyTheCurrentAddressOfALiveSessionOpensASocket) {
  auto session = start();
  const std::string id = session["session_id"];
  const auto old_url = url_of(session);
  // Asking for a new speech address for the session must make the address it started with stop
  // working.
  auto fresh = client.post("/api/v1/voice/sessions/" + id + "/stt", Json(), owner.access_token);
  ASSERT_EQ(fresh.status, 200u);
  for (const auto& url : {old_url, std::string("ws://127.0.0.1/api/v1/voice/stt/made-up")}) {
    // A refused handshake shows up as a system error thrown from the constructor, which connects
    // and handshakes.
    EXPECT_THROW(SttClient(service.port(), url), beast::system_error) << url;
  }
  // The temporary client connects and is destroyed at once; only that its handshake succeeds is
  // checked.
  EXPECT_NO_THROW(SttClient(service.port(), fresh.data()["url"].get<std::string>()));
}

}  // namespace
}  // namespace korvi::service::testing
