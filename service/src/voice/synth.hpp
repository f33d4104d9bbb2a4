#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "korvi/common/result.hpp"

namespace korvi::service::voice {

/// A voice people can pick for a bot.
struct VoiceInfo {
  std::string id;  ///< "flite:slt", "espeak:de".
  std::string name;
  std::string gender;    ///< "female", "male" or "".
  std::string language;  ///< A language code such as "en-US" or "de".
  std::string language_name;
};

/// Every voice the installed synthesisers offer, Flite's English voices first.
const std::vector<VoiceInfo>& voices();

/// Synthesised speech as a WAV file (16-bit mono PCM).
struct Speech {
  std::string wav;
  int sample_rate = 0;
  std::size_t samples = 0;
};

/// Speaks plain text (no markup) with the voice `voice_id` when it is known, else with a voice of
/// `language` (a Flite voice for English, espeak-ng otherwise). Fails for a language no
/// synthesiser speaks.
Result<Speech> synthesize(std::string_view text, std::string_view language,
                          std::string_view voice_id);

/// Wraps 16-bit mono samples in a WAV header.
std::string wav_file(const std::vector<std::int16_t>& samples, int sample_rate);

}  // namespace korvi::service::voice
