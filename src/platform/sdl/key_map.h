// SDL scancodes to the game's key codes (the DirectInput numbering: the PC
// keyboard's set-1 scan codes, with the 0xE0-prefixed keys at 0x80 and up).
#pragma once

#include <cstdint>
#include <span>

namespace platform::sdl {

struct KeyMapping {
  int scancode;  // SDL_Scancode
  uint8_t code;  // the game's key code
};

// Every mapped key; no two share a code.
std::span<const KeyMapping> KeyMapTable();

// The game's code for a scancode, 0 when the key has none.
uint8_t KeyCodeForScancode(int scancode);

// Fills the 256-byte snapshot (0x80 = down) from SDL's keyboard state array
// of `count` scancodes.
void FillKeyboardState(const uint8_t* sdlState, int count, uint8_t (&state)[256]);

}  // namespace platform::sdl
