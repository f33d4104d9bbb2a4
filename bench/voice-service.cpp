// Benchmark of one voice chat through the running service, as the client meets it: 20 sentences
// spoken by Flite's slt voice are streamed to the speech-to-text socket at the pace a microphone
// makes them (100 ms chunks, then a second of quiet), the final transcript is sent to the bot as a
// voice message on the chat socket, and the reply's first sentence is spoken by the speak
// endpoint. It prints, p50 and p95 over the sentences, the delays the client's timing log keeps
// that the service decides: end of speech → final transcript, sent → first reply text, → first
// whole sentence, → first audio (that sentence synthesised and answered).
// Usage: voice-service PORT TOKEN BOT_ID
// clang-format off
#include <utility>  // before Boost 1.74's asio, which uses std::exchange without including it
#include <boost/asio.hpp>
// clang-format on
#include <algorithm>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <cstdio>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "voice/eventstream.hpp"
#include "voice/synth.hpp"

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace voice = korvi::service::voice;
using Json = nlohmann::json;
using Clock = std::chrono::steady_clock;

const std::vector<std::string> kSentences = {
    "Can you check my calendar for tomorrow?",   "What is the weather like in London today?",
    "Please send the report to my team.",        "How many invoices are still open?",
    "Remind me to call the bank on Monday.",     "Book a table for two at eight tonight.",
    "What did the competitor change last week?", "Read me the latest message from support.",
    "Add a new task to review the budget.",      "When does my flight leave on Friday?",
    "Summarise the meeting notes for me.",       "Move my call with Maria to Thursday.",
    "Is the spreadsheet ready for the team?",    "Tell me what changed in the sales numbers.",
    "Please pay the invoice of forty dollars.",  "Who accepted the invitation so far?",
    "Find the slides from the last review.",     "How long will the upload take?",
    "Order more coffee for the office.",         "Thank you, that is all for now.",
};

double ms_since(Clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

double percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::ranges::sort(values);
  return values.at(static_cast<std::size_t>(p * static_cast<double>(values.size() - 1)));
}

class Service {
 public:
  Service(std::uint16_t port, std::string token) : port_(port), token_(std::move(token)) {}

  Json post(const std::string& target, const Json& body) {
    beast::tcp_stream stream(ioc_);
    stream.connect({asio::ip::make_address("127.0.0.1"), port_});
    http::request<http::string_body> req{http::verb::post, target, 11};
    req.set(http::field::host, "127.0.0.1");
    req.set(http::field::authorization, "Bearer " + token_);
    req.set(http::field::content_type, "application/json");
    req.body() = body.dump();
    req.prepare_payload();
    http::write(stream, req);
    beast::flat_buffer buffer;
    http::response<http::string_body> res;
    http::read(stream, buffer, res);
    return Json::parse(res.body(), nullptr, false);
  }

  std::uint16_t port() const { return port_; }
  const std::string& token() const { return token_; }

 private:
  asio::io_context ioc_;
  std::uint16_t port_;
  std::string token_;
};

// Streams one utterance to a fresh speech-to-text socket; the final text and the delay from the
// end of the speech to its arrival.
std::pair<std::string, double> transcribe(Service& svc, const std::string& url,
                                          const std::string& pcm, std::size_t spoken) {
  asio::io_context ioc;
  beast::websocket::stream<asio::ip::tcp::socket> ws(ioc);
  ws.next_layer().connect({asio::ip::make_address("127.0.0.1"), svc.port()});
  ws.handshake("127.0.0.1", url.substr(url.find('/', std::string("ws://").size())));
  ws.binary(true);
  beast::flat_buffer buffer;
  std::string final_text;
  bool reading = false;
  bool closed = false;
  std::function<void()> read_more = [&] {
    if (reading || closed) return;
    reading = true;
    ws.async_read(buffer, [&](beast::error_code ec, std::size_t) {
      reading = false;
      if (ec) {
        closed = true;
        return;
      }
      auto m = voice::decode_message(beast::buffers_to_string(buffer.data()));
      buffer.consume(buffer.size());
      if (m && m->header(":event-type") == "TranscriptEvent") {
        const auto body = Json::parse(m->payload);
        for (const auto& r : body["Transcript"]["Results"]) {
          if (!r["IsPartial"].get<bool>()) final_text = r["Alternatives"][0]["Transcript"];
        }
      }
      read_more();
    });
  };
  const std::vector<std::pair<std::string, std::string>> headers = {
      {":message-type", "event"},
      {":event-type", "AudioEvent"},
      {":content-type", "application/octet-stream"}};
  auto speech_end = Clock::now();
  double delay = -1;
  auto next_at = Clock::now();
  for (std::size_t at = 0; at < pcm.size() && delay < 0; at += 3200) {
    ws.write(asio::buffer(voice::encode_message(headers, pcm.substr(at, 3200))));
    if (at + 3200 >= spoken && at < spoken) speech_end = Clock::now();
    next_at += std::chrono::milliseconds(100);
    while (Clock::now() < next_at && delay < 0) {
      read_more();
      ioc.restart();
      ioc.run_one_until(next_at);
      if (!final_text.empty()) delay = ms_since(speech_end);
    }
  }
  ws.write(asio::buffer(voice::encode_message(headers, "")));
  const auto deadline = Clock::now() + std::chrono::seconds(10);
  while (!closed && Clock::now() < deadline) {
    read_more();
    ioc.restart();
    ioc.run_one_until(deadline);
    if (!final_text.empty() && delay < 0) delay = ms_since(speech_end);
  }
  return {final_text, delay};
}

int run(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: voice-service PORT TOKEN BOT_ID\n");
    return 2;
  }
  Service svc(static_cast<std::uint16_t>(std::stoi(argv[1])), argv[2]);
  const std::string bot = argv[3];
  auto session = svc.post("/api/v1/voice/sessions", {{"agent_id", bot}, {"language", "en-US"}});
  if (!session.value("success", false)) {
    std::fprintf(stderr, "no voice session: %s\n", session.dump().c_str());
    return 1;
  }
  const std::string id = session["data"]["session_id"];

  asio::io_context ioc;
  beast::websocket::stream<asio::ip::tcp::socket> chat(ioc);
  chat.next_layer().connect({asio::ip::make_address("127.0.0.1"), svc.port()});
  chat.handshake("127.0.0.1", "/api/v1/chat/ws");
  auto frame = [&chat] {
    beast::flat_buffer buffer;
    chat.read(buffer);
    return Json::parse(beast::buffers_to_string(buffer.data()));
  };
  chat.write(
      asio::buffer(Json{{"action", "open"}, {"agent_id", bot}, {"token", svc.token()}}.dump()));
  while (frame().value("type", "") != "session") {
  }

  std::vector<double> to_final;
  std::vector<double> to_text;
  std::vector<double> to_sentence;
  std::vector<double> to_audio;
  for (const auto& sentence : kSentences) {
    auto speech = voice::synthesize(sentence, "en-US", "flite:slt");
    if (!speech) return 1;
    const std::string spoken = speech->wav.substr(44);
    const std::string pcm = spoken + std::string(32000, '\0');
    auto url = svc.post("/api/v1/voice/sessions/" + id + "/stt", Json::object())["data"]["url"];
    auto [heard, delay] = transcribe(svc, url, pcm, spoken.size());
    if (heard.empty()) heard = sentence;  // Nothing recognised: the bot still gets a message.
    if (delay >= 0) to_final.push_back(delay);

    const auto sent = Clock::now();
    chat.write(asio::buffer(Json{
        {"action", "message"},
        {"agent_id", bot},
        {"message", heard},
        {"voice", true},
        {"token", svc.token()}}.dump()));
    std::string reply;
    std::string first;
    for (;;) {
      auto f = frame();
      const auto type = f.value("type", "");
      if (type == "delta") {
        if (reply.empty()) to_text.push_back(ms_since(sent));
        reply += f.value("text", "");
        const auto end = reply.find("</s>");
        if (first.empty() && end != std::string::npos) {
          to_sentence.push_back(ms_since(sent));
          first = reply.substr(0, end);
          first = first.substr(first.rfind('>') + 1);
          auto audio = svc.post("/api/v1/voice/sessions/" + id + "/speak",
                                {{"text", first}, {"language", "en-US"}});
          if (audio.value("success", false)) to_audio.push_back(ms_since(sent));
        }
      }
      if (type == "done" || type == "error") break;
    }
  }
  std::printf("%-32s %3s %9s %9s\n", "delay", "n", "p50", "p95");
  auto row = [](const char* label, const std::vector<double>& v) {
    std::printf("%-32s %3zu %6.0f ms %6.0f ms\n", label, v.size(), percentile(v, 0.5),
                percentile(v, 0.95));
  };
  row("end of speech -> final", to_final);
  row("sent -> first text", to_text);
  row("sent -> first sentence", to_sentence);
  row("sent -> first audio", to_audio);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // A refused connection or a malformed answer ends the run with its reason.
  try {
    return run(argc, argv);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "voice-service: %s\n", error.what());
  }
  return 1;
}
