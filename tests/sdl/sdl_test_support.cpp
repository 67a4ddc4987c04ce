// The dummy-driver platform and event helpers for the SDL backend tests.
#include "sdl_test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/error.h"
#include "platform/sdl/sdl_platform.h"

namespace sdltest {

// The driver is set before the platform is created because SDL reads the variable when it starts
// its video part. The last argument overwrites an earlier value, and the setting stays for the
// rest of the process.
DummyPlatform::DummyPlatform(const char* driver) {
  setenv("SDL_VIDEODRIVER", driver, 1);
  platform = CreateSdlPlatform();
  // Creation reports failure with a null pointer; throwing here keeps a test from running without
  // a platform.
  if (!platform) throw std::runtime_error("no SDL platform on the driver " + std::string(driver));
  window = &platform->CreateMainWindow(SmallLayout());
  window->Show();
}

// The yield runs the handlers before this returns, so an exception from one reaches the caller.
void DummyPlatform::Focus(bool focused) {
  PushWindowEvent(uint32_t(window->Handle()),
                  focused ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST);
  platform->DoEvents();
}

platform::WindowLayout SmallLayout() {
  using platform::ControlKind;
  platform::WindowLayout layout;
  layout.caption = "Quillmarsh test";
  layout.clientWidth = 4710;
  layout.clientHeight = 3120;
  layout.fontName = "MS Sans Serif";
  // The tests address controls by their position in this list, so the order matters. At 15 twips
  // to the pixel, the red square at 150 with size 300 covers pixels 10 to 29.
  layout.controls = {
      {"shpRed", ControlKind::Rectangle, 150, 150, 300, 300, "", {255, 0, 0}},
      {"shpGreen", ControlKind::Circle, 600, 150, 300, 300, "", {0, 255, 0}},
      {"shpBlue", ControlKind::Rectangle, 300, 300, 300, 300, "", {0, 0, 255}},
      {"txtFigure", ControlKind::TextBox, 150, 750, 1500, 420, "888", {}},
      {"Label1", ControlKind::Label, 1800, 750, 1500, 300, "Raw Angle:", {}},
  };
  return layout;
}

void PushWindowEvent(uint32_t windowId, uint8_t which) {
  SDL_Event e = {};
  e.type = SDL_WINDOWEVENT;
  e.window.windowID = windowId;
  e.window.event = which;
  e.window.timestamp = SDL_GetTicks();
  // SDL_PushEvent returns 1 only when the event was queued. A failed ASSERT leaves just this
  // helper; the calling test goes on.
  ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

void PushMotion(int xrel, int yrel) {
  SDL_Event e = {};
  e.type = SDL_MOUSEMOTION;
  e.motion.xrel = xrel;
  e.motion.yrel = yrel;
  e.motion.timestamp = SDL_GetTicks();
  ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

void PushButton(uint8_t button, bool down) {
  SDL_Event e = {};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.button = button;
  e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.button.timestamp = SDL_GetTicks();
  ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

// Only platform::Error is turned into a code; any other exception passes through to the test.
int32_t ErrorOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const platform::Error& e) {
    return e.code();
  }
  return 0;
}

// The mouse is returned without being acquired, since a foreground mouse needs the focus first.
std::unique_ptr<platform::InputDevice> GameMouse(platform::InputService& service, int32_t event) {
  auto mouse = service.CreateDevice("guid_SysMouse");
  mouse->SetCommonDataFormat(platform::kFormatMouse);
  mouse->SetCooperativeLevel(1, platform::kCoopExclusive | platform::kCoopForeground);
  mouse->SetBufferSize(10);
  mouse->SetEventNotification(event);
  return mouse;
}

}  // namespace sdltest
