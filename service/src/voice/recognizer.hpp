#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "korvi/common/result.hpp"

namespace korvi::service::voice {

/// Samples per second of the audio the recogniser takes (16-bit mono).
inline constexpr int kRecognitionRate = 16000;

/// Whether speech in `language` can be recognised here: automatic (empty or "auto") and English.
bool recognizes(std::string_view language);

/// What the recogniser heard of one utterance: partial results while it goes on, then one final
/// result once it ends.
struct Heard {
  std::string text;
  bool partial = true;
  int utterance = 0;   ///< Counts the stream's utterances from 1.
  double start = 0.0;  ///< Seconds into the stream.
  double end = 0.0;
};

/// One stream of speech being recognised, fed as it arrives. Utterances are told apart by the
/// pauses between them. Not for use from two threads at once.
class Recognizer {
 public:
  /// A recogniser for English; the model is loaded once and its decoders reused, so only the
  /// first stream of the process waits for the load.
  static Result<Recognizer> open();

  Recognizer(Recognizer&&) noexcept;
  Recognizer& operator=(Recognizer&&) noexcept;
  Recognizer(const Recognizer&) = delete;
  Recognizer& operator=(const Recognizer&) = delete;
  ~Recognizer();

  /// Takes the next samples; gives a partial result when the utterance's text changed, and the
  /// final result when a pause ended the utterance.
  std::vector<Heard> feed(std::span<const std::int16_t> samples);
  /// Ends the stream: the final result of an utterance still going on, if it has any words.
  std::vector<Heard> finish();

 private:
  struct Decoder;
  explicit Recognizer(std::unique_ptr<Decoder> decoder);
  void close_utterance(std::vector<Heard>& out);

  std::unique_ptr<Decoder> decoder_;
  std::uint64_t samples_ = 0;  ///< Samples taken so far.
  std::uint64_t started_ = 0;  ///< Where the current utterance began.
  bool in_speech_ = false;
  int utterance_ = 0;
  std::string shown_;  ///< The last partial text given out.
};

}  // namespace korvi::service::voice
