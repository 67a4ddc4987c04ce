// The session's sound calls played again, at their ticks, into OpenAL Soft's
// loopback device with HRTF: the game's own buffers, volumes, positions,
// minimum distances and listener, rendered offline and the same every time.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "mix/mix_session.h"

namespace mixcheck {

inline constexpr int kRate = 44100;

// Interleaved stereo from session.start to session.end, with only the
// buffers whose files `keep` accepts sounding. Throws platform::Error when
// the loopback device or HRTF is missing.
std::vector<float> RenderSession(const Session& session, const std::string& packDir,
                                 const std::function<bool(const std::string& file)>& keep);

// The frame of a tick in a rendering that starts at `start`.
inline size_t FrameOf(uint32_t tick, uint32_t start) {
  return tick <= start ? 0 : size_t(tick - start) * kRate / 1000;
}

}  // namespace mixcheck
