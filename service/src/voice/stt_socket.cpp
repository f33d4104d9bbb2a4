// The speech-to-text socket speaks the binary event stream framing: audio events carry 16 kHz
// 16-bit little-endian mono samples, transcript events carry JSON results, and exception events
// name what was wrong before the socket closes.
#include "voice/stt_socket.hpp"

#include <boost/asio/post.hpp>
#include <nlohmann/json.hpp>
#include <utility>

#include "core/time.hpp"
#include "voice/eventstream.hpp"

namespace korvi::service::voice {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using Json = nlohmann::json;

namespace {

// The client sends 100 ms chunks; a second's worth is as much as one message may carry.
constexpr std::size_t kChunkLimit = std::size_t{kRecognitionRate} * 2;
// Large enough to read a message that is refused for its size, so the sender learns why.
constexpr std::size_t kMessageLimit = std::size_t{2} * 1024 * 1024;
// One stream takes at most as much audio as a whole voice session lasts.
constexpr std::uint64_t kAudioLimit = std::uint64_t{kMaxSeconds} * kRecognitionRate * 2;

// Exception types sent in exception events; the client reads the type to tell bad input, a limit
// reached and an unavailable recogniser apart.
constexpr const char* kBadRequest = "BadRequestException";
constexpr const char* kLimitExceeded = "LimitExceededException";
constexpr const char* kUnavailable = "ServiceUnavailableException";

// Each result's ResultId is its utterance number, so a partial and the final result of one
// utterance share an id. Each result carries a single alternative.
std::string transcript_event(const std::vector<Heard>& results) {
  Json list = Json::array();
  for (const auto& r : results) {
    list.push_back({{"ResultId", std::to_string(r.utterance)},
                    {"StartTime", r.start},
                    {"EndTime", r.end},
                    {"IsPartial", r.partial},
                    {"Alternatives", Json::array({{{"Transcript", r.text}}})}});
  }
  const Json body = {{"Transcript", {{"Results", list}}}};
  return encode_message({{":message-type", "event"},
                         {":event-type", "TranscriptEvent"},
                         {":content-type", "application/json"}},
                        body.dump());
}

// The message goes in a JSON body under "Message".
std::string exception_event(const std::string& type, const std::string& message) {
  return encode_message({{":message-type", "exception"},
                         {":exception-type", type},
                         {":content-type", "application/json"}},
                        Json{{"Message", message}}.dump());
}

}  // namespace

SttSocket::SttSocket(asio::ip::tcp::socket&& socket, std::shared_ptr<Sessions> sessions,
                     Session session, asio::thread_pool::executor_type work)
    : ws_(std::move(socket)),
      sessions_(std::move(sessions)),
      session_(std::move(session)),
      work_(std::move(work)) {}

void SttSocket::run(beast::http::request<beast::http::string_body> upgrade) {
  ws_.set_option(websocket::stream_base::timeout::suggested(beast::role_type::server));
  // The limit sits far above kChunkLimit, so an oversized audio event is still read and refused
  // with a reason rather than cutting the connection.
  ws_.read_message_max(kMessageLimit);
  ws_.binary(true);
  auto req = std::make_shared<beast::http::request<beast::http::string_body>>(std::move(upgrade));
  // req is captured by the handler, so the upgrade request lives until the accept completes.
  ws_.async_accept(*req, [self = shared_from_this(), req](beast::error_code ec) {
    if (ec) return;
    // Checked once before the first read: an expired or ended session sends its exception and
    // closes without taking audio.
    if (!self->session_alive()) return;
    // recognizes accepts automatic and English; any other session language is refused before any
    // audio is read.
    if (!recognizes(self->session_.language)) {
      return self->refuse(kBadRequest, "Speech recognition isn't available for " +
                                           self->session_.language + " on this server.");
    }
    self->read();
  });
}

void SttSocket::read() {
  // After a read error the socket is marked closed so no sends or writes follow, and since no new
  // read is started the object goes away once its pending handlers finish.
  ws_.async_read(buffer_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
    if (ec) {
      self->closed_ = true;  // The client went away; the socket ends with its last handler.
      return;
    }
    self->on_message();
  });
}

// The checks run in order: binary frame, well-formed event, audio event, live session, whole
// samples, chunk size, then the stream total. The first failure sends its exception and closes the
// socket.
void SttSocket::on_message() {
  const bool binary = ws_.got_binary();
  const auto bytes = beast::buffers_to_string(buffer_.data());
  // The buffer is emptied at once so the next read starts clean.
  buffer_.consume(buffer_.size());
  if (!binary) return refuse(kBadRequest, "Messages are binary event stream messages.");
  auto message = decode_message(bytes);
  if (!message) return refuse(kBadRequest, message.error().message);
  if (message->header(":message-type") != "event" ||
      message->header(":event-type") != "AudioEvent") {
    return refuse(kBadRequest, "Only audio events are taken here.");
  }
  // Checked for each message, so a stream stops at its next event once the session's time is up.
  if (!session_alive()) return;
  auto& audio = message->payload;
  if (audio.size() % 2 != 0) {
    return refuse(kBadRequest, "Audio must be whole 16-bit samples.");
  }
  if (audio.size() > kChunkLimit) {
    return refuse(kBadRequest, "An audio event may carry at most one second of audio.");
  }
  // Counted before the comparison, so the chunk that crosses the limit is refused; the limit is
  // 600 × 16000 × 2 = 19,200,000 bytes.
  audio_bytes_ += audio.size();
  if (audio_bytes_ > kAudioLimit) {
    return refuse(kLimitExceeded, "A stream takes at most 10 minutes of audio.");
  }
  // An empty payload passes the checks above, since 0 is even and under the chunk limit.
  const bool last = audio.empty();  // An empty audio event ends the stream.
  recognize(std::move(audio), last);
}

bool SttSocket::session_alive() {
  switch (sessions_->find(session_.id, session_.user_id, now_ms())) {
    case Lookup::kMissing:
      refuse(kBadRequest, "This voice chat has ended.");
      return false;
    case Lookup::kExpired:
      refuse(kLimitExceeded, "Voice chats end after 10 minutes. This one reached its limit.");
      return false;
    case Lookup::kFound:
      break;
  }
  return true;
}

// Runs on the recognition pool. The next message is read only after this job's results come back,
// so jobs for one socket never overlap, which keeps the recogniser to one thread at a time. The
// recogniser is opened on the first chunk.
void SttSocket::recognize(std::string audio, bool last) {
  asio::post(work_, [self = shared_from_this(), audio = std::move(audio), last]() mutable {
    std::vector<Heard> results;
    std::optional<Error> failed;
    if (!self->recognizer_) {
      auto opened = Recognizer::open();
      if (opened) {
        self->recognizer_.emplace(std::move(*opened));
      } else {
        failed = opened.error();
      }
    }
    if (self->recognizer_) {
      // The samples are little-endian, as the client writes them.
      std::vector<std::int16_t> samples(audio.size() / 2);
      for (std::size_t i = 0; i < samples.size(); ++i) {
        const auto low = static_cast<std::uint8_t>(audio[2 * i]);
        const auto high = static_cast<std::uint8_t>(audio[(2 * i) + 1]);
        // The two bytes form a little-endian sample through uint16, so 0x34 then 0x12 give 0x1234,
        // and 0x00 then 0x80 give -32768.
        samples[i] = static_cast<std::int16_t>(static_cast<std::uint16_t>(low | (high << 8U)));
      }
      results = last ? self->recognizer_->finish() : self->recognizer_->feed(samples);
      // The recogniser is dropped after finish, since no more audio follows on this stream.
      if (last) self->recognizer_.reset();
    }
    // The socket's own threads carry on; this job must not hold the last reference, so that the
    // socket is never destroyed on a recognition thread.
    auto executor = self->ws_.get_executor();
    // Back on the socket's executor. A failed open refuses the stream; the last chunk marks the
    // socket closing so the final results are sent before the close; otherwise the next message is
    // read.
    asio::post(executor, [self = std::move(self), results = std::move(results), failed, last] {
      if (failed) {
        return self->refuse(kUnavailable, "Speech recognition isn't available on this server.");
      }
      self->heard(results);
      if (last) {
        self->closing_ = true;
        return self->pump();
      }
      self->read();
    });
  });
}

// A chunk that produced no results sends nothing.
void SttSocket::heard(const std::vector<Heard>& results) {
  if (!results.empty()) send(transcript_event(results));
}

// The exception is queued ahead of the close: pump sends every queued message and then closes.
void SttSocket::refuse(const std::string& type, const std::string& message) {
  send(exception_event(type, message));
  closing_ = true;
  pump();
}

void SttSocket::send(std::string message) {
  // Once the socket is closed, new messages are dropped.
  if (closed_) return;
  out_.push_back(std::move(message));
  pump();
}

void SttSocket::pump() {
  // Only one write is in flight at a time; writing_ holds later messages in out_, sent in order as
  // each write completes.
  if (closed_ || writing_) return;
  if (out_.empty()) {
    if (closing_) {
      // closed_ is set before the close starts, so nothing else is queued or written after it.
      closed_ = true;
      ws_.async_close(websocket::close_code::normal,
                      [self = shared_from_this()](beast::error_code) {});
    }
    return;
  }
  writing_ = true;
  // The message is moved into a shared_ptr held by the handler, so its bytes outlive the
  // asynchronous write.
  auto message = std::make_shared<std::string>(std::move(out_.front()));
  out_.pop_front();
  ws_.async_write(asio::buffer(*message),
                  [self = shared_from_this(), message](beast::error_code ec, std::size_t) {
                    self->writing_ = false;
                    // A failed write marks the socket closed and abandons whatever is still
                    // queued.
                    if (ec) {
                      self->closed_ = true;
                      return;
                    }
                    self->pump();
                  });
}

}  // namespace korvi::service::voice
