#!/usr/bin/env bash
# Benchmark: speech recognition for voice chat (real-time factor, word error rate, end of speech
# to final result) on 20 sentences spoken by every Flite English voice and by espeak-ng, with the
# recognition and synthesis code the service runs.
# Usage: bench/voice-recognition.sh
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
c++ -std=c++20 -O2 -DNDEBUG -I"$repo/service/src" -I"$repo/common/include" \
  $(pkg-config --cflags pocketsphinx 2>/dev/null | tr ' ' '\n' | while read -r f; do
      [ -d "${f#-I}" ] && echo "-isystem ${f#-I}"; done) \
  "$repo/bench/voice-recognition.cpp" "$repo/service/src/voice/recognizer.cpp" \
  "$repo/service/src/voice/synth.cpp" \
  -lpocketsphinx -lsphinxbase \
  -lflite_cmu_us_slt -lflite_cmu_us_rms -lflite_cmu_us_awb -lflite_cmu_us_kal16 \
  -lflite_usenglish -lflite_cmulex -lflite -lespeak-ng -lm -o "$work/voice-recognition"
echo "$(nproc) cores"
"$work/voice-recognition"
