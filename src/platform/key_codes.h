// Every key code the game and its comforts read, in the numbering of the
// keyboard snapshot (platform::InputDevice::GetKeyboardState): the PC
// keyboard's set-1 scan codes, the 0xE0-prefixed keys at 0x80 and up, as
// sdl/key_map.cpp produces them. A new key is one line here.
#pragma once

namespace platform::keys {

inline constexpr int kKeyEscape = 0x01;
inline constexpr int kKeyMinus = 0x0C;
inline constexpr int kKeyEquals = 0x0D;
inline constexpr int kKeyW = 0x11;
inline constexpr int kKeyE = 0x12;
inline constexpr int kKeyR = 0x13;
inline constexpr int kKeyP = 0x19;
inline constexpr int kKeyReturn = 0x1C;
inline constexpr int kKeyLeftControl = 0x1D;
inline constexpr int kKeyS = 0x1F;
inline constexpr int kKeyL = 0x26;
inline constexpr int kKeyLeftShift = 0x2A;
inline constexpr int kKeyC = 0x2E;
inline constexpr int kKeyB = 0x30;
inline constexpr int kKeyRightShift = 0x36;
inline constexpr int kKeySpace = 0x39;
inline constexpr int kKeyF1 = 0x3B;
inline constexpr int kKeyUp = 0xC8;
inline constexpr int kKeyPageUp = 0xC9;
inline constexpr int kKeyLeft = 0xCB;
inline constexpr int kKeyRight = 0xCD;
inline constexpr int kKeyDown = 0xD0;
inline constexpr int kKeyPageDown = 0xD1;

}  // namespace platform::keys

// The platform's comforts name them platform::kKey..., the game plainly:
// both spellings are the one constant.
namespace platform {
using namespace keys;
}
using namespace platform::keys;
