// The scripted virtual pad of the end-to-end tests (see test_pad.h).
#include "platform/sdl/test_pad.h"

#ifdef QUILLMARSH_TESTING

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace platform::sdl {
namespace {

struct Move {
  uint32_t at;  // ms after the pad was attached
  std::string control;
  int value;
};

// Moves stay in file order, and next is the index of the first one not yet applied.
std::vector<Move> script;
size_t next = 0;
uint32_t startedAt = 0;
int deviceIndex = -1;
SDL_Joystick* joystick = nullptr;

// Returning 0 tells SDL the rumble succeeded.
int SDLCALL Rumbled(void*, Uint16 low, Uint16 high) {
  std::fprintf(stderr, "quillmarsh: test pad rumble %u %u\n", unsigned(low), unsigned(high));
  return 0;
}

void Attach() {
  SDL_VirtualJoystickDesc desc;
  SDL_zero(desc);
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  // Sized by SDL's controller enums, so Apply can pass an axis or button enum value directly as
  // the joystick's own index.
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  desc.name = "Quillmarsh test pad";
  desc.Rumble = Rumbled;
  deviceIndex = SDL_JoystickAttachVirtualEx(&desc);
  joystick = deviceIndex >= 0 ? SDL_JoystickOpen(deviceIndex) : nullptr;
  if (!joystick) std::fprintf(stderr, "quillmarsh: the test pad cannot be attached: %s\n", SDL_GetError());
}

void Detach() {
  if (!joystick) return;
  SDL_JoystickClose(joystick);
  SDL_JoystickDetachVirtual(deviceIndex);
  joystick = nullptr;
}

void Apply(const Move& m) {
  // Tested before the joystick check, because plug has to work while no pad is attached.
  if (m.control == "unplug") return Detach();
  if (m.control == "plug") return Attach();
  // Moves that fall due while unplugged are dropped, not replayed after the next plug.
  if (!joystick) return;
  const SDL_GameControllerAxis axis = SDL_GameControllerGetAxisFromString(m.control.c_str());
  if (axis != SDL_CONTROLLER_AXIS_INVALID) {
    SDL_JoystickSetVirtualAxis(joystick, axis, Sint16(m.value));
    return;
  }
  const SDL_GameControllerButton button = SDL_GameControllerGetButtonFromString(m.control.c_str());
  if (button != SDL_CONTROLLER_BUTTON_INVALID) SDL_JoystickSetVirtualButton(joystick, button, Uint8(m.value));
}

}  // namespace

void StartTestPad() {
  const char* path = std::getenv("QUILLMARSH_TEST_PAD");
  if (!path || !*path) return;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    // The value stays 0 when a line has none, as in "500 unplug"; blank lines and lines without a
    // leading number are skipped.
    Move m{0, "", 0};
    if (words >> m.at >> m.control) {
      words >> m.value;
      script.push_back(m);
    }
  }
  Attach();
  startedAt = SDL_GetTicks();
}

// Catches up on all due moves in one call, strictly in file order: with times 100, 300, 200, a
// call at 250 ms applies only the first, and one at 300 ms applies the other two.
void PlayTestPad() {
  while (next < script.size() && SDL_GetTicks() - startedAt >= script[next].at) Apply(script[next++]);
}

}  // namespace platform::sdl

#else

namespace platform::sdl {
// Empty versions let callers build without their own conditional.
void StartTestPad() {}
void PlayTestPad() {}
}  // namespace platform::sdl

#endif
