// A table sound: a plain (2D) buffer, or a positional (3D) buffer with its 3D
// control. Replacing the buffer releases the previous one and its sound.
#pragma once

#include <memory>

#include "platform/sound.h"

struct Sound2D {
  std::unique_ptr<platform::SoundBuffer> Buffer;
};

struct Sound3D {
  std::unique_ptr<platform::SoundBuffer> Buffer;
  platform::Sound3DControl* Control3D = nullptr;  // owned by Buffer
};
