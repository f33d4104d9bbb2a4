// Benchmark of speech synthesis as the voice endpoints run it: each of 20 reply-length sentences
// spoken by every Flite English voice and by espeak-ng in English and German, giving the time to
// synthesise a sentence (the part of "sent → first audio" spent on this machine) and the real-time
// factor (synthesis time ÷ audio length).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "voice/synth.hpp"

namespace {

const std::vector<std::string> kSentences = {
    "Sure, I can help with that.",
    "Your next meeting starts at three thirty this afternoon.",
    "I found four invoices that are past their due date.",
    "The report is ready and I sent it to your inbox.",
    "Would you like me to book a table for two at eight?",
    "The weather tomorrow looks clear with a high of twenty degrees.",
    "I moved the call with Maria to Thursday morning.",
    "There are three new messages from the support team.",
    "The competitor changed their pricing page last night.",
    "I will remind you about this on Monday.",
    "Your flight leaves at seven fifteen from gate twelve.",
    "The draft has five sections and about two thousand words.",
    "I could not reach the server, so I will try again soon.",
    "Please confirm that I may pay the invoice of forty dollars.",
    "The spreadsheet now has a column for each region.",
    "Sales grew by eight percent compared with last month.",
    "I added the new hire to the onboarding checklist.",
    "Two people accepted the invitation and one declined.",
    "Here is a short summary of what changed this week.",
    "Let me know if you want anything else.",
};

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
