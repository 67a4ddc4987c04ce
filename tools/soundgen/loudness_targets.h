// The pack's loudness targets (EBU R128 integrated loudness, LUFS) and peak
// limits, shared by the generator and the pack's tests. Speech sits on top of
// everything, effects just below it, the steady loops and the music under
// the action so that a cue is never masked.
#pragma once

namespace soundgen {

enum class Category { kSpeech, kEffect, kLoop, kMusic, kPause };

constexpr double kSpeechLufs = -18.0;
constexpr double kEffectLufs = -20.0;
constexpr double kLoopLufs = -26.0;
constexpr double kMusicLufs = -24.0;
// The pause between spoken coordinates is a soft tick at a fixed peak.
constexpr double kPausePeakDbfs = -26.0;

constexpr double kSamplePeakDbfs = -1.0;  // no sample above this
constexpr double kTruePeakDbtp = -0.5;    // nor any inter-sample peak

// Loudness of clips shorter than this is measured over this length (the
// clip followed by silence): R128's gating block is 400 ms.
constexpr double kShortestMeasureSeconds = 0.4;

constexpr double TargetLufs(Category c) {
  switch (c) {
    case Category::kSpeech: return kSpeechLufs;
    case Category::kEffect: return kEffectLufs;
    case Category::kLoop: return kLoopLufs;
    case Category::kMusic: return kMusicLufs;
    case Category::kPause: return 0.0;
  }
  return 0.0;
}

}  // namespace soundgen
