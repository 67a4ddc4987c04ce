// The gamepads SDL knows, through its game controller API: opened when they
// are plugged in (or found at start), closed when they go, read together, and
// shaken where they can rumble.
#pragma once

#include <SDL.h>

#include <map>
#include <string>

#include "platform/gamepad.h"

namespace platform::sdl {

class SdlGamepads {
 public:
  SdlGamepads();  // starts SDL's game controller subsystem
  ~SdlGamepads();
  SdlGamepads(const SdlGamepads&) = delete;
  SdlGamepads& operator=(const SdlGamepads&) = delete;

  // A controller plugged in or taken away; false for any other event.
  bool Handle(const SDL_Event& event);
  bool AnyOpen() const { return !open_.empty(); }
  GamepadState Read() const;
  void Rumble(uint16_t strength, uint32_t ms);

 private:
  void Open(int deviceIndex);
  std::map<SDL_JoystickID, SDL_GameController*> open_;
  bool started_ = false;
};

// Folds one pad's state into `into`: buttons and sticks of several pads add up
// (the stick furthest from the middle wins).
void AddPad(GamepadState& into, SDL_GameController* pad);

}  // namespace platform::sdl
