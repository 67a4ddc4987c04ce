// Shared by the SDL backend tests: a platform on SDL's dummy video driver
// (no display needed), events pushed into SDL's queue, and the game's way
// of setting up the mouse.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/error.h"
#include "platform/platform.h"

namespace sdltest {

// A platform whose window exists and is shown, on the given video driver.
struct DummyPlatform {
  explicit DummyPlatform(const char* driver = "dummy");
  std::unique_ptr<platform::Platform> platform;
  platform::Window* window = nullptr;
  void Focus(bool focused);  // pushes the window event and yields
};

platform::WindowLayout SmallLayout();

void PushWindowEvent(uint32_t windowId, uint8_t which);
void PushMotion(int xrel, int yrel);
void PushButton(uint8_t button, bool down);

// Returns the error code a call throws, or 0.
int32_t ErrorOf(const std::function<void()>& call);

// A mouse set up like the game's: exclusive and foreground, 10 items,
// notifying `event`.
std::unique_ptr<platform::InputDevice> GameMouse(platform::InputService& service, int32_t event);

struct Read {
  uint32_t offset;
  int32_t data;
  bool operator==(const Read&) const = default;
};

// A handler like the game's: reads up to `capacity` items and keeps them;
// on a device loss it acquires again, as the game's handler does.
struct Recorder {
  platform::InputDevice* mouse = nullptr;
  int32_t capacity = 10;
  int calls = 0;
  std::vector<Read> items;
  std::vector<int32_t> errors;
  bool throwAfterRead = false;

  void Reset() {
    calls = 0;
    items.clear();
    errors.clear();
  }

  void operator()(int32_t) {
    ++calls;
    platform::MouseItem buffer[10];
    int32_t n = 0;
    try {
      n = mouse->GetDeviceData(buffer, capacity);
    } catch (const platform::Error& e) {
      errors.push_back(e.code());
      try {
        mouse->Acquire();
      } catch (const platform::Error&) {
      }
      return;
    }
    for (int32_t i = 0; i < n; ++i) items.push_back({buffer[i].offset, int32_t(buffer[i].data)});
    if (throwAfterRead) throw std::runtime_error("a level change");
  }
};

}  // namespace sdltest
