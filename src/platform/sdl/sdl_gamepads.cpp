// Game controllers through SDL: hot-plugging, the pads' state taken together,
// and rumble.
#include "platform/sdl/sdl_gamepads.h"

#include <cstdio>
#include <cstdlib>

namespace platform::sdl {
namespace {

// A scan at construction and later device events both lead to Open, which files each controller
// handle in open_ under its SDL instance id. Read then polls those handles on demand and folds
// them through AddPad into one state, so button and stick events themselves carry nothing that is
// used. Rumble walks the same map.
struct ButtonName {
  SDL_GameControllerButton sdl;
  uint32_t bit;
};
constexpr ButtonName kButtons[] = {
    {SDL_CONTROLLER_BUTTON_A, kPadSouth},
    {SDL_CONTROLLER_BUTTON_B, kPadEast},
    {SDL_CONTROLLER_BUTTON_X, kPadWest},
    {SDL_CONTROLLER_BUTTON_Y, kPadNorth},
    {SDL_CONTROLLER_BUTTON_BACK, kPadBack},
    {SDL_CONTROLLER_BUTTON_GUIDE, kPadGuide},
    {SDL_CONTROLLER_BUTTON_START, kPadStart},
    {SDL_CONTROLLER_BUTTON_LEFTSTICK, kPadLeftStick},
    {SDL_CONTROLLER_BUTTON_RIGHTSTICK, kPadRightStick},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, kPadLeftShoulder},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, kPadRightShoulder},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, kPadUp},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, kPadDown},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, kPadLeft},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, kPadRight},
};

// On a tie the first value stays. Furthest(-20000, 12000) gives -20000, sign kept.
int32_t Furthest(int32_t a, int32_t b) { return std::abs(b) > std::abs(a) ? b : a; }

}  // namespace

// Nothing in `into` is cleared, so it must start neutral; a button counts as down if any pad holds
// it.
void AddPad(GamepadState& into, SDL_GameController* pad) {
  into.connected = true;
  for (const ButtonName& b : kButtons)
    if (SDL_GameControllerGetButton(pad, b.sdl)) into.buttons |= b.bit;
  // Each axis is compared on its own, so the result can mix pads: (20000, 0) and (0, -15000) give
  // (20000, -15000).
  into.leftX = Furthest(into.leftX, SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX));
  into.leftY = Furthest(into.leftY, SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY));
  into.leftTrigger = Furthest(into.leftTrigger, SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT));
  into.rightTrigger = Furthest(into.rightTrigger, SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT));
}

SdlGamepads::SdlGamepads() {
  // The keyboard is read whatever has the focus; the pads likewise.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    std::fprintf(stderr, "quillmarsh: gamepads cannot be used: %s\n", SDL_GetError());
    // Without the subsystem open_ stays empty, so Read and Rumble have no pads to visit.
    return;
  }
  started_ = true;
  // Pads plugged in before the start arrive as device events too, at the
  // first pump; opening them here as well costs nothing (Open skips twins).
  for (int i = 0; i < SDL_NumJoysticks(); ++i) Open(i);
}

SdlGamepads::~SdlGamepads() {
  for (auto& [id, pad] : open_) SDL_GameControllerClose(pad);
  // SDL counts subsystem starts, so only a successful start may be matched by a quit.
  if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void SdlGamepads::Open(int deviceIndex) {
  if (!SDL_IsGameController(deviceIndex)) return;
  // A device index shifts as pads come and go; the instance id stays with the pad and is what the
  // removal event carries.
  const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
  if (open_.count(id)) return;
  if (SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex)) open_[id] = pad;
}

bool SdlGamepads::Handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED:
      Open(event.cdevice.which);
      return true;
    case SDL_CONTROLLERDEVICEREMOVED: {
      // The pad may never have been opened, in which case there is nothing to close.
      auto it = open_.find(event.cdevice.which);
      if (it != open_.end()) {
        SDL_GameControllerClose(it->second);
        open_.erase(it);
      }
      return true;
    }
    default:
      // Other joystick and controller events are claimed too, which keeps the caller from trying
      // them as mouse input.
      return event.type >= SDL_JOYAXISMOTION && event.type < SDL_FINGERDOWN;
  }
}

GamepadState SdlGamepads::Read() const {
  GamepadState state;
  for (const auto& [id, pad] : open_)
    if (SDL_GameControllerGetAttached(pad)) AddPad(state, pad);
  return state;
}

// Both motors get the same strength, and a new call replaces a rumble still running.
void SdlGamepads::Rumble(uint16_t strength, uint32_t ms) {
  for (const auto& [id, pad] : open_)
    if (SDL_GameControllerHasRumble(pad)) SDL_GameControllerRumble(pad, strength, strength, ms);
}

}  // namespace platform::sdl
