// Speech recognition with pocketsphinx and its US English model. Loading the model takes most of
// a second, so decoders are kept after their stream ends and handed to the next one.
#include "voice/recognizer.hpp"

#include <pocketsphinx.h>

#include <algorithm>
#include <cctype>
#include <mutex>

namespace korvi::service::voice {
namespace {

// The model is always loaded from this fixed path.
constexpr const char* kModelDir = "/usr/share/pocketsphinx/model/en-us";
/// Idle decoders kept for later streams; more than this are freed when their stream ends.
constexpr std::size_t kIdleKept = 2;

struct FreeDecoder {
  void operator()(ps_decoder_t* d) const { ps_free(d); }
};
using DecoderPtr = std::unique_ptr<ps_decoder_t, FreeDecoder>;

struct FreeConfig {
  void operator()(cmd_ln_t* c) const { cmd_ln_free_r(c); }
};

// Loads the acoustic model, language model and dictionary from kModelDir, with the library's log
// output sent to /dev/null.
Result<DecoderPtr> load_decoder() {
  const std::string dir(kModelDir);
  const std::string hmm = dir + "/en-us";
  const std::string lm = dir + "/en-us.lm.bin";
  const std::string dict = dir + "/cmudict-en-us.dict";
  // The decoder keeps its own reference to the configuration, so ours is released at once.
  const std::unique_ptr<cmd_ln_t, FreeConfig> config(
      cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", hmm.c_str(), "-lm", lm.c_str(), "-dict",
                  dict.c_str(), "-logfn", "/dev/null", nullptr));
  if (!config) return Error{"the speech recognition settings were refused"};
  DecoderPtr decoder(ps_init(config.get()));
  if (!decoder) return Error{"the speech recognition model could not be loaded from " + dir};
  return decoder;
}

class DecoderPool {
 public:
  Result<DecoderPtr> take() {
    {
      // The lock covers only taking an idle decoder; a slow load happens outside it so other
      // streams are not held up.
      const std::scoped_lock hold(lock_);
      if (!idle_.empty()) {
        auto decoder = std::move(idle_.back());
        idle_.pop_back();
        return decoder;
      }
    }
    return load_decoder();
  }

  void give_back(DecoderPtr decoder) {
    const std::scoped_lock hold(lock_);
    // When the pool is full the decoder is freed as the argument goes out of scope.
    if (idle_.size() < kIdleKept) idle_.push_back(std::move(decoder));
  }

 private:
  std::mutex lock_;
  std::vector<DecoderPtr> idle_;
};

DecoderPool& pool() {
  // A function-local static, created once on first use, shared by every Recognizer.
  static DecoderPool decoders;
  return decoders;
}

}  // namespace

struct Recognizer::Decoder {
  DecoderPtr ps;
  bool in_utterance = false;
};

bool recognizes(std::string_view language) {
  std::string code(language);
  std::ranges::transform(code, code.begin(), [](unsigned char c) { return std::tolower(c); });
  // Matched case-insensitively: empty, "auto", "en" and any "en-" tag such as "EN-gb" are
  // accepted.
  return code.empty() || code == "auto" || code == "en" || code.starts_with("en-");
}

Result<Recognizer> Recognizer::open() {
  auto ps = pool().take();
  if (!ps) return ps.error();
  auto decoder = std::make_unique<Decoder>(Decoder{std::move(*ps), false});
  // On failure the new Decoder is destroyed and its pocketsphinx decoder freed, not returned to
  // the pool.
  if (ps_start_utt(decoder->ps.get()) < 0) return Error{"speech recognition could not start"};
  decoder->in_utterance = true;
  return Recognizer(std::move(decoder));
}

Recognizer::Recognizer(std::unique_ptr<Decoder> decoder) : decoder_(std::move(decoder)) {}
Recognizer::Recognizer(Recognizer&&) noexcept = default;
Recognizer& Recognizer::operator=(Recognizer&&) noexcept = default;

Recognizer::~Recognizer() {
  // A moved-from Recognizer has no decoder and returns nothing.
  if (!decoder_) return;
  // A decoder goes back only between utterances, ready to start the next stream.
  if (decoder_->in_utterance && ps_end_utt(decoder_->ps.get()) < 0) return;
  pool().give_back(std::move(decoder_->ps));
}

std::vector<Heard> Recognizer::feed(std::span<const std::int16_t> samples) {
  std::vector<Heard> out;
  ps_decoder_t* ps = decoder_->ps.get();
  // Once restarting an utterance has failed, later samples are dropped.
  if (samples.empty() || !decoder_->in_utterance) return out;
  ps_process_raw(ps, samples.data(), samples.size(), FALSE, FALSE);
  // samples_ counts every sample fed, and turns into seconds through kRecognitionRate.
  samples_ += samples.size();
  const bool speaking = ps_get_in_speech(ps) != 0;
  // Entering speech starts a new utterance number, shared by its partial and final results.
  if (speaking && !in_speech_) {
    in_speech_ = true;
    ++utterance_;
  }
  // Leaving speech closes the utterance, yields its final text and restarts decoding; the next
  // utterance's start time is the sample count at this point.
  if (in_speech_ && !speaking) {
    close_utterance(out);
    if (ps_start_utt(ps) >= 0) decoder_->in_utterance = true;
    started_ = samples_;
    return out;
  }
  if (!in_speech_) return out;  // Nothing has been said yet.
  const char* hyp = ps_get_hyp(ps, nullptr);
  const std::string text = hyp != nullptr ? hyp : "";
  // A partial result is yielded only when its text changes, so repeated hypotheses are not sent
  // again.
  if (!text.empty() && text != shown_) {
    shown_ = text;
    out.push_back({text, true, utterance_, static_cast<double>(started_) / kRecognitionRate,
                   static_cast<double>(samples_) / kRecognitionRate});
  }
  return out;
}

std::vector<Heard> Recognizer::finish() {
  std::vector<Heard> out;
  if (decoder_ && decoder_->in_utterance) {
    // A stream that ends mid-silence still gets a fresh utterance number for whatever the decoder
    // holds.
    if (!in_speech_) ++utterance_;
    in_speech_ = true;
    close_utterance(out);
  }
  return out;
}

void Recognizer::close_utterance(std::vector<Heard>& out) {
  ps_decoder_t* ps = decoder_->ps.get();
  // The result is not checked; a failed end still marks the utterance closed.
  ps_end_utt(ps);
  decoder_->in_utterance = false;
  const char* hyp = ps_get_hyp(ps, nullptr);
  const std::string text = hyp != nullptr ? hyp : "";
  if (!text.empty()) {
    out.push_back({text, false, utterance_, static_cast<double>(started_) / kRecognitionRate,
                   static_cast<double>(samples_) / kRecognitionRate});
  }
  // Cleared so the next utterance starts in silence with no partial text shown.
  in_speech_ = false;
  shown_.clear();
}

}  // namespace korvi::service::voice
