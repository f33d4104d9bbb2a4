// Speech synthesis with Flite for English, which sounds more natural and is better understood by
// the recogniser, and espeak-ng for every other language. Neither engine may run two syntheses at
// once, so each is used under its own lock.
#include "voice/synth.hpp"

#include <espeak-ng/speak_lib.h>
#include <flite/flite.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <mutex>
#include <optional>

extern "C" {
// Each registration function builds one Flite voice; flite_voice calls each once, passing a null
// voice directory.
cst_voice* register_cmu_us_slt(const char* voxdir);
cst_voice* register_cmu_us_rms(const char* voxdir);
cst_voice* register_cmu_us_awb(const char* voxdir);
cst_voice* register_cmu_us_kal16(const char* voxdir);
}

namespace korvi::service::voice {
namespace {

struct FliteVoice {
  std::string_view id;
  std::string_view name;
  std::string_view gender;
  cst_voice* (*reg)(const char*);
};

// Order matters: synthesize falls back to index 0 for English with no known voice id, and voices()
// lists these four first, in this order.
constexpr std::array<FliteVoice, 4> kFliteVoices{{
    {"flite:slt", "Sally", "female", register_cmu_us_slt},
    {"flite:rms", "Ross", "male", register_cmu_us_rms},
    {"flite:awb", "Alan", "male", register_cmu_us_awb},
    {"flite:kal", "Ken", "male", register_cmu_us_kal16},
}};

// The locks are function-local statics, so each exists before its first use whatever the static
// initialisation order; flite_lock guards every Flite synthesis and espeak_lock every espeak-ng
// call.
std::mutex& flite_lock() {
  static std::mutex lock;
  return lock;
}

std::mutex& espeak_lock() {
  static std::mutex lock;
  return lock;
}

// Flite's voices, loaded on first use and kept for the life of the process.
cst_voice* flite_voice(std::size_t index) {
  // Runs once, on the first call: flite_init comes first, then every voice is registered. A voice
  // whose registration returns null stays null for the life of the process, and speak_flite then
  // fails for that index.
  static const std::array<cst_voice*, kFliteVoices.size()> loaded = [] {
    flite_init();
    std::array<cst_voice*, kFliteVoices.size()> out{};
    for (std::size_t i = 0; i < kFliteVoices.size(); ++i)
      out.at(i) = kFliteVoices.at(i).reg(nullptr);
    return out;
  }();
  return loaded.at(index);
}

// espeak-ng writes its samples through this callback into the buffer of the running synthesis.
int collect(short* wav, int count, espeak_EVENT* events) {
  // user_data is the samples vector speak_espeak hands to espeak_Synth, so each call appends to
  // the synthesis under way; returning 0 lets espeak-ng continue.
  auto* out = static_cast<std::vector<std::int16_t>*>(events->user_data);
  if (wav != nullptr && count > 0) out->insert(out->end(), wav, wav + count);
  return 0;
}

// The sample rate espeak-ng synthesises at, or nullopt when it could not start.
std::optional<int> espeak_rate() {
  // Initialised once. In synchronous mode with a zero buffer length, espeak_Initialize returns the
  // sample rate in Hz; a failure is remembered, so later calls never try to start espeak-ng again.
  static const std::optional<int> rate = []() -> std::optional<int> {
    const int hz = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, 0);
    if (hz <= 0) return std::nullopt;
    espeak_SetSynthCallback(collect);
    return hz;
  }();
  return rate;
}

std::string lower(std::string_view text) {
  std::string out(text);
  // The lambda takes unsigned char because std::tolower is undefined for negative values other
  // than EOF.
  std::ranges::transform(out, out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

bool is_english(std::string_view language) {
  const auto code = lower(language);
  // Matches "en" and regional forms such as "EN-gb", but not "eng".
  return code == "en" || code.starts_with("en-");
}

const std::vector<VoiceInfo>& espeak_voices() {
  // Built once, under espeak_lock because espeak_rate may initialise espeak-ng here; if espeak-ng
  // can't start, the list stays empty for the life of the process.
  static const std::vector<VoiceInfo> list = [] {
    std::vector<VoiceInfo> out;
    const std::scoped_lock hold(espeak_lock());
    if (!espeak_rate()) return out;
    for (const espeak_VOICE* const* v = espeak_ListVoices(nullptr); v != nullptr && *v != nullptr;
         ++v) {
      // The languages field is a list of (priority byte, name) pairs; the first name is the main
      // one.
      const char* languages = (*v)->languages;
      if (languages == nullptr || languages[0] == '\0') continue;
      // The + 1 skips the priority byte, so a voice whose first entry names "de" gets id
      // "espeak:de" and language "de"; any further languages of that voice are ignored.
      std::string code(languages + 1);
      // espeak-ng codes gender 1 as male and 2 as female; any other value leaves the gender empty.
      std::string gender = (*v)->gender == 1 ? "male" : (*v)->gender == 2 ? "female" : "";
      out.push_back({"espeak:" + code, (*v)->name, gender, code, (*v)->name});
    }
    return out;
  }();
  return list;
}

Result<Speech> speak_flite(std::string_view text, std::size_t index) {
  // The lock is taken before flite_voice, so the one-time load of the voices also happens under
  // it.
  const std::scoped_lock hold(flite_lock());
  cst_voice* voice = flite_voice(index);
  if (voice == nullptr) return Error{"the Flite voice could not be loaded"};
  const std::string input(text);
  cst_wave* wave = flite_text_to_wave(input.c_str(), voice);
  if (wave == nullptr) return Error{"Flite produced no audio"};
  // The samples are copied out before delete_wave frees Flite's buffer, and the rate is whatever
  // Flite produced rather than a fixed value.
  std::vector<std::int16_t> samples(wave->samples, wave->samples + wave->num_samples);
  const int rate = wave->sample_rate;
  delete_wave(wave);
  Speech out{wav_file(samples, rate), rate, samples.size()};
  return out;
}

Result<Speech> speak_espeak(std::string_view text, const std::string& name) {
  const std::scoped_lock hold(espeak_lock());
  const auto rate = espeak_rate();
  if (!rate) return Error{"espeak-ng could not start"};
  if (espeak_SetVoiceByName(name.c_str()) != EE_OK) return Error{"no voice speaks " + name};
  std::vector<std::int16_t> samples;
  const std::string input(text);
  // The size passed includes the terminating NUL, and &samples is the user_data that collect
  // appends to.
  if (espeak_Synth(input.c_str(), input.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr,
                   &samples) != EE_OK) {
    return Error{"espeak-ng could not speak the text"};
  }
  espeak_Synchronize();
  Speech out{wav_file(samples, *rate), *rate, samples.size()};
  return out;
}

void put(std::string& out, std::uint32_t value, int bytes) {
  // Writes the low bytes of value least significant first, as WAV requires: put(out, 0x1234, 2)
  // appends 0x34, then 0x12.
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xffU));
}

}  // namespace

const std::vector<VoiceInfo>& voices() {
  // Computed once. It calls espeak_voices first, so the first call may start espeak-ng. All Flite
  // voices are reported as US English.
  static const std::vector<VoiceInfo> list = [] {
    const auto& others = espeak_voices();
    std::vector<VoiceInfo> out;
    out.reserve(kFliteVoices.size() + others.size());
    for (const auto& v : kFliteVoices) {
      out.push_back(
          {std::string(v.id), std::string(v.name), std::string(v.gender), "en-US", "English (US)"});
    }
    out.insert(out.end(), others.begin(), others.end());
    return out;
  }();
  return list;
}

std::string wav_file(const std::vector<std::int16_t>& samples, int sample_rate) {
  // The data size is two bytes per sample, and the header is 44 bytes. For example, 1000 samples
  // at 16000 Hz give data 2000, a RIFF size of 36 + 2000 = 2036, and a 2044-byte file.
  const auto data = static_cast<std::uint32_t>(samples.size() * 2);
  std::string out;
  out.reserve(44 + data);
  out += "RIFF";
  put(out, 36 + data, 4);
  out += "WAVEfmt ";
  put(out, 16, 4);
  put(out, 1, 2);  // PCM
  put(out, 1, 2);  // mono
  put(out, static_cast<std::uint32_t>(sample_rate), 4);
  // The byte rate and block align follow from one channel of two-byte samples: 16000 Hz gives
  // 32000 bytes per second and 2 bytes per frame.
  put(out, static_cast<std::uint32_t>(sample_rate) * 2, 4);
  put(out, 2, 2);
  put(out, 16, 2);
  out += "data";
  put(out, data, 4);
  // The cast to uint16_t keeps the two's-complement bits, so a sample of -1 is written as ff ff.
  for (const auto s : samples) put(out, static_cast<std::uint16_t>(s), 2);
  return out;
}

Result<Speech> synthesize(std::string_view text, std::string_view language,
                          std::string_view voice_id) {
  // Resolution order is an exact Flite id, then an exact espeak-ng id, then the language alone. An
  // unknown voice id is not an error; it falls through to the language.
  for (std::size_t i = 0; i < kFliteVoices.size(); ++i) {
    if (kFliteVoices.at(i).id == voice_id) return speak_flite(text, i);
  }
  if (voice_id.starts_with("espeak:")) {
    for (const auto& v : espeak_voices()) {
      if (v.id == voice_id) return speak_espeak(text, v.language);
    }
  }
  // An empty or English language always gets the first Flite voice, even when an espeak-ng English
  // voice exists.
  if (language.empty() || is_english(language)) return speak_flite(text, 0);
  // espeak-ng names its voices by language: "de", "pt-br", "hi".
  const auto wanted = lower(language);
  for (const auto& v : espeak_voices()) {
    const auto code = lower(v.language);
    if (code == wanted) return speak_espeak(text, v.language);
  }
  // Tries the part before the first hyphen: "pt-PT" with no exact voice tries "pt". Without a
  // hyphen, find returns npos, base equals wanted, and this loop repeats the first.
  const auto base = wanted.substr(0, wanted.find('-'));
  for (const auto& v : espeak_voices()) {
    if (lower(v.language) == base) return speak_espeak(text, v.language);
  }
  return Error{"no voice speaks " + std::string(language)};
}

}  // namespace korvi::service::voice
