// Benchmark of speech recognition as the speech-to-text socket runs it: 20 reply-length
// sentences spoken by every Flite English voice and by espeak-ng, brought to 16 kHz the way the
// client's microphone processor does (averaging), followed by a second of quiet and fed to the
// recogniser in 100 ms chunks. It gives the real-time factor (recognition time ÷ audio length),
// the word error rate against the sentence, and the delay from the end of speech to the final
// result: the quiet the recogniser needs to hear before it ends the utterance (which arrives in
// real time) plus the time it takes to decode that last chunk.
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "lib/voice-sentences.hpp"
#include "voice/recognizer.hpp"
#include "voice/synth.hpp"

namespace {

namespace voice = korvi::service::voice;
using Clock = std::chrono::steady_clock;

using bench::kSentences;

constexpr std::size_t kChunk = 1600;  // 100 ms at 16 kHz.

double percentile(std::vector<double> values, double p) {
  std::ranges::sort(values);
  return values.at(static_cast<std::size_t>(p * static_cast<double>(values.size() - 1)));
}

std::vector<std::string> words_of(const std::string& text) {
  std::string clean;
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (std::isalnum(u) != 0 || c == '\'') {
      clean.push_back(static_cast<char>(std::tolower(u)));
    } else {
      clean.push_back(' ');
    }
  }
  std::istringstream in(clean);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// Word-level edit distance: substitutions, insertions and deletions.
std::size_t word_errors(const std::vector<std::string>& ref, const std::vector<std::string>& hyp) {
  std::vector<std::size_t> row(hyp.size() + 1);
  for (std::size_t j = 0; j <= hyp.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= ref.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= hyp.size(); ++j) {
      const std::size_t above = row[j];
      row[j] =
          std::min({row[j] + 1, row[j - 1] + 1, diagonal + (ref[i - 1] == hyp[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[hyp.size()];
}

// 16 kHz samples from a 16-bit mono WAV, each the average of the input samples that fall into it.
std::vector<std::int16_t> to_16k(const voice::Speech& speech) {
  std::vector<std::int16_t> in(speech.samples);
  for (std::size_t i = 0; i < in.size(); ++i) {
    const auto low = static_cast<std::uint8_t>(speech.wav[44 + (2 * i)]);
    const auto high = static_cast<std::uint8_t>(speech.wav[45 + (2 * i)]);
    in[i] = static_cast<std::int16_t>(static_cast<std::uint16_t>(low | (high << 8U)));
  }
  if (speech.sample_rate == voice::kRecognitionRate) return in;
  const double step = static_cast<double>(speech.sample_rate) / voice::kRecognitionRate;
  std::vector<std::int16_t> out;
  for (double at = 0; at + step <= static_cast<double>(in.size()); at += step) {
    double sum = 0;
    int n = 0;
    for (auto i = static_cast<std::size_t>(at); i < static_cast<std::size_t>(at + step); ++i) {
      sum += in[i];
      ++n;
    }
    out.push_back(static_cast<std::int16_t>(n > 0 ? sum / n : 0));
  }
  return out;
}

void run(const char* label, const char* language, const char* voice_id) {
  std::vector<double> to_final_ms;
  double busy = 0;
  double audio = 0;
  std::size_t errors = 0;
  std::size_t words = 0;
  std::size_t missed = 0;
  for (const auto& sentence : kSentences) {
    auto speech = voice::synthesize(sentence, language, voice_id);
    if (!speech) {
      std::printf("%s: synthesis failed: %s\n", label, speech.error().message.c_str());
      return;
    }
    auto samples = to_16k(*speech);
    const std::size_t spoken = samples.size();
    samples.resize(spoken + voice::kRecognitionRate, 0);  // A second of quiet.
    auto recognizer = voice::Recognizer::open();
    if (!recognizer) {
      std::printf("%s: %s\n", label, recognizer.error().message.c_str());
      return;
    }
    std::string heard;
    bool final_seen = false;
    for (std::size_t at = 0; at < samples.size(); at += kChunk) {
      const std::size_t n = std::min(kChunk, samples.size() - at);
      const auto t0 = Clock::now();
      auto results = recognizer->feed(std::span(samples).subspan(at, n));
      const double took = std::chrono::duration<double>(Clock::now() - t0).count();
      busy += took;
      for (const auto& r : results) {
        if (r.partial || final_seen) continue;
        final_seen = true;
        heard = r.text;
        const double quiet = static_cast<double>(at + n - spoken) / voice::kRecognitionRate;
        to_final_ms.push_back((quiet + took) * 1000.0);
      }
    }
    const auto t0 = Clock::now();
    for (const auto& r : recognizer->finish()) {
      if (!final_seen && !r.partial) heard = r.text;
    }
    busy += std::chrono::duration<double>(Clock::now() - t0).count();
    if (!final_seen) ++missed;
    audio += static_cast<double>(samples.size()) / voice::kRecognitionRate;
    const auto ref = words_of(sentence);
    errors += word_errors(ref, words_of(heard));
    words += ref.size();
  }
  std::printf("%-16s RTF %.3f  WER %5.1f%%  end of speech -> final p50 %4.0f ms  p95 %4.0f ms",
              label, busy / audio, 100.0 * static_cast<double>(errors) / static_cast<double>(words),
              to_final_ms.empty() ? 0.0 : percentile(to_final_ms, 0.5),
              to_final_ms.empty() ? 0.0 : percentile(to_final_ms, 0.95));
  if (missed > 0) std::printf("  (%zu without a pause-ended final)", missed);
  std::printf("\n");
}

}  // namespace

int main() {
  // The model is loaded once per process; the first stream pays for it, and is timed alone.
  const auto t0 = Clock::now();
  { auto first = voice::Recognizer::open(); }
  std::printf("model load %.0f ms\n",
              std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
  run("flite slt", "en-US", "flite:slt");
  run("flite rms", "en-US", "flite:rms");
  run("flite awb", "en-US", "flite:awb");
  run("flite kal", "en-US", "flite:kal");
  run("espeak-ng en-us", "en", "espeak:en-us");
  return 0;
}
