// A table sound: a plain (2D) buffer, or a positional (3D) buffer with its 3D
// control. Replacing the buffer releases the previous one and its sound.
// StatusOf and IsSounding are how a loop waiting for a sound reads it.
#pragma once

#include <memory>

#include "platform/sound.h"
#include "platform/wake_plan.h"

struct Sound2D {
  std::unique_ptr<platform::SoundBuffer> Buffer;
};

struct Sound3D {
  std::unique_ptr<platform::SoundBuffer> Buffer;
  platform::Sound3DControl* Control3D = nullptr;  // owned by Buffer
};

// A buffer's status, read by a loop that waits for a sound to end: the
// loop's next yield then comes soon, so the end is heard at once.
inline int32_t StatusOf(platform::SoundBuffer& buffer) {
  platform::LookAgainSoon();
  return buffer.GetStatus();
}
// Whether a buffer (none counts as silent) is sounding, read as StatusOf does.
inline bool IsSounding(platform::SoundBuffer* buffer) {
  return buffer && (StatusOf(*buffer) & platform::kStatusPlaying) != 0;
}
