// Timestamps taken inside OpenAL calls the game makes. The benchmark links
// with --wrap=alSourcePlay and --wrap=alListenerfv, so the game and its
// backend stay untouched: the wrappers call the real functions and note
// when a source really is playing or the listener's orientation is applied.
#pragma once

#include <atomic>
#include <chrono>

namespace al_probe {

using Clock = std::chrono::steady_clock;

// Armed by the benchmark; each fires once, on the first matching call.
extern std::atomic<bool> armPlay;
extern std::atomic<bool> armOrientation;
extern std::atomic<Clock::rep> playedAt;       // after alSourcePlay, state AL_PLAYING
extern std::atomic<Clock::rep> orientedAt;     // after alListenerfv(AL_ORIENTATION)

}  // namespace al_probe
