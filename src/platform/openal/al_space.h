// The one conversion between the game's sound space and OpenAL's. The game
// speaks a left-handed space (listener facing (0, -1, 0) with top (0, 0, 1)
// hears larger x on the right); OpenAL is right-handed. Negating z converts
// positions, velocities and both orientation vectors alike.
#pragma once

#include <array>

namespace platform::openal {

inline std::array<float, 3> ToOpenALSpace(float x, float y, float z) { return {x, y, -z}; }

}  // namespace platform::openal
