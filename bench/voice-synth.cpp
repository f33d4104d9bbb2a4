// Benchmark of speech synthesis as the voice endpoints run it: each of 20 reply-length sentences
// spoken by every Flite English voice and by espeak-ng in English and German, giving the time to
// synthesise a sentence (the part of "sent → first audio" spent on this machine) and the real-time
// factor (synthesis time ÷ audio length).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "lib/voice-sentences.hpp"
#include "voice/synth.hpp"

namespace {

using bench::kSentences;

const std::vector<std::string> kGerman = {
    "Gerne, dabei kann ich helfen.", "Ihr nächster Termin beginnt um halb vier.",
    "Ich habe vier überfällige Rechnungen gefunden.", "Der Bericht ist fertig.",
    "Soll ich einen Tisch für zwei Personen reservieren?"};

double percentile(std::vector<double> values, double p) {
  std::ranges::sort(values);
  return values.at(static_cast<std::size_t>(p * static_cast<double>(values.size() - 1)));
}

void run(const char* label, const std::vector<std::string>& sentences, const char* language,
         const char* voice) {
  std::vector<double> ms;
  double synth_total = 0;
  double audio_total = 0;
  // One sentence first, so loading the voice is not counted as synthesis.
  (void)korvi::service::voice::synthesize("Ready.", language, voice);
  for (const auto& s : sentences) {
    const auto t0 = std::chrono::steady_clock::now();
    auto speech = korvi::service::voice::synthesize(s, language, voice);
    const double took =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    if (!speech) {
      std::printf("%s: failed: %s\n", label, speech.error().message.c_str());
      return;
    }
    ms.push_back(took);
    synth_total += took / 1000.0;
    audio_total += static_cast<double>(speech->samples) / speech->sample_rate;
  }
  std::printf("%-14s %2zu sentences  p50 %6.1f ms  p95 %6.1f ms  audio %5.1f s  RTF %.3f\n", label,
              sentences.size(), percentile(ms, 0.5), percentile(ms, 0.95), audio_total,
              synth_total / audio_total);
}

}  // namespace

int main() {
  run("flite slt", kSentences, "en-US", "flite:slt");
  run("flite rms", kSentences, "en-US", "flite:rms");
  run("flite awb", kSentences, "en-US", "flite:awb");
  run("flite kal", kSentences, "en-US", "flite:kal");
  run("espeak-ng en-us", kSentences, "en", "espeak:en-us");
  run("espeak-ng de", kGerman, "de", "");
  return 0;
}
