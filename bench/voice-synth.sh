#!/usr/bin/env bash
# Benchmark: speech synthesis for voice chat, per sentence and as a real-time factor, for every
# Flite English voice and espeak-ng (English and German), with the synthesis code the service runs.
# Usage: bench/voice-synth.sh
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
c++ -std=c++20 -O2 -DNDEBUG -I"$repo/service/src" -I"$repo/common/include" \
  "$repo/bench/voice-synth.cpp" "$repo/service/src/voice/synth.cpp" \
  -lflite_cmu_us_slt -lflite_cmu_us_rms -lflite_cmu_us_awb -lflite_cmu_us_kal16 \
  -lflite_usenglish -lflite_cmulex -lflite -lespeak-ng -lm -o "$work/voice-synth"
echo "$(nproc) cores"
"$work/voice-synth"
