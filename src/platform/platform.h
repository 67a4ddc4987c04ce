// The root of the platform layer: everything the game needs from the machine.
// Game code reaches the world only through Current(); main() installs the real
// backends and tests install the fake one.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/gamepad.h"
#include "platform/input.h"
#include "platform/screen_reader.h"
#include "platform/sound.h"
#include "platform/window.h"

namespace platform {

using EventReceiver = std::function<void(int32_t eventId)>;

class Platform {
 public:
  virtual ~Platform() = default;

  // Sound for the default output; throws Error when there is none.
  virtual std::unique_ptr<SoundDevice> CreateSoundDevice() = 0;
  virtual std::unique_ptr<InputService> CreateInputService() = 0;
  // Registers a receiver of input notifications; returns the event handle
  // that a device signals. The receiver runs inside DoEvents.
  virtual int32_t CreateEvent(EventReceiver receiver) = 0;

  // Creates the one window on first call (later calls return the same one).
  virtual Window& CreateMainWindow(const WindowLayout& layout) = 0;

  // The yield: processes pending window and input events (running event
  // receivers). May wait a few milliseconds when nothing is pending, or as
  // long as the loop's wake plan allows (platform/wake_plan.h).
  // Ends the program when the window has been closed or the process was
  // asked to stop.
  virtual void DoEvents() = 0;
  virtual void MessageBox(const std::string& caption, const std::string& text) = 0;
  [[noreturn]] virtual void EndProgram(int status) = 0;

  virtual uint32_t TickCount() = 0;           // milliseconds, wraps at 2^32
  virtual double SecondsSinceMidnight() = 0;  // the time of day, with fraction
  virtual std::string ExecutableFolder() = 0;  // no trailing '/'

  // The player's screen reader when they chose it (--speech screen-reader)
  // and it answered; nullptr when the pack's recordings speak.
  virtual ScreenReader* ScreenReaderVoice() { return nullptr; }
  // The record of the player's best game, kept between runs as a short text:
  // "" when none is kept. Keeping it may fail (a read-only or full disk): that
  // costs the record, never the game. A platform without a place to keep it
  // reads "" and forgets what it is given.
  virtual std::string ReadRecord() { return ""; }
  virtual void WriteRecord(const std::string& text) { (void)text; }

  // The gamepads plugged in now, read at each yield by the comforts (which
  // turn them into keys and mouse items, so the game and its journal see only
  // those); false without any.
  virtual bool ReadGamepad(GamepadState& state) {
    (void)state;
    return false;
  }
  // A short shake of the pads that can (strength 0..65535), so the player
  // feels a cue they may not hear in the mix; nothing where none can.
  virtual void Rumble(uint16_t strength, uint32_t ms) {
    (void)strength;
    (void)ms;
  }
};

Platform& Current();
void Install(Platform* platform);  // not owned; nullptr uninstalls

// A platform's own EndProgram runs the hook just before the process ends
// (from a yield, say, when the window closes), so a journal being written
// can finish. One hook at a time; an empty one removes it.
// The folder of the running executable, where the sound pack lives.
std::string OwnExecutableFolder();

// The hook returns the status to end with (a journal that could not be
// written says so).
void SetEndHook(std::function<int(int status)> hook);
int RunEndHook(int status);

// The dispatcher calls RunPlaceHook on entering each place (the menu, a
// level), so a journal being written can keep what came before.
void SetPlaceHook(std::function<void()> hook);
void RunPlaceHook();

}  // namespace platform
