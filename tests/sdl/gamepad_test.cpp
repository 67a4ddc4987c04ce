// Gamepads on the real SDL platform under a private Xvfb, with SDL's virtual
// game controllers standing in for hardware: plugged in and out while the
// platform yields, read through the game controller API, laid over the keys
// and the mouse by the comforts (the stick's turn, the south button's shot,
// a button's key), and rumbled.
#include <gtest/gtest.h>
#include <unistd.h>

#include <SDL.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "platform/comfort_platform.h"
#include "platform/key_codes.h"
#include "platform/platform.h"
#include "platform/sdl/sdl_platform.h"
#include "sdl_test_support.h"
#include "xvfb_session.h"

namespace {

// SDL calls back through a plain function pointer, so the count lives at file scope. The tests
// share it, and each one that checks it sets it to 0 first.
int rumbles = 0;
Uint16 lastRumble = 0;
int SDLCALL Rumbled(void*, Uint16 low, Uint16) {
  ++rumbles;
  lastRumble = low;
  return 0;
}

// A virtual pad with every axis and button of SDL's layout.
struct VirtualPad {
  VirtualPad() {
    SDL_VirtualJoystickDesc desc;
    // Fields not set below, the other callbacks among them, must be zero rather than whatever was
    // on the stack.
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "virtual test pad";
    desc.Rumble = Rumbled;
    // A failed attach gives a negative index and leaves joystick null, which Unplug accepts.
    index = SDL_JoystickAttachVirtualEx(&desc);
    joystick = index >= 0 ? SDL_JoystickOpen(index) : nullptr;
  }
  ~VirtualPad() { Unplug(); }
  // May be called twice: a test unplugs the pad itself and the destructor calls this again, when
  // the null joystick makes it return at once.
  void Unplug() {
    if (!joystick) return;
    SDL_JoystickClose(joystick);
    SDL_JoystickDetachVirtual(index);
    joystick = nullptr;
  }
  // SDL applies a virtual axis or button value at its next joystick update, so a test has to pump
  // before it can read the change.
  void Axis(SDL_GameControllerAxis a, int value) { SDL_JoystickSetVirtualAxis(joystick, a, Sint16(value)); }
  void Button(SDL_GameControllerButton b, bool down) { SDL_JoystickSetVirtualButton(joystick, b, down ? 1 : 0); }
  int index = -1;
  SDL_Joystick* joystick = nullptr;
};

// The game's side of the stack is built on comfort, which wraps real. Tests move the virtual pad,
// pump comfort, and then look either at real for the raw pad or at the keyboard and recorder for
// what the game would get.
struct PadOnX : ::testing::Test {
  std::unique_ptr<sdltest::XvfbSession> x;
  std::unique_ptr<platform::Platform> real;
  std::unique_ptr<platform::ComfortPlatform> comfort;
  std::unique_ptr<platform::InputService> service;
  std::unique_ptr<platform::InputDevice> keyboard, mouse;
  sdltest::Recorder recorder;
  std::function<void()> pump = [this] { comfort->DoEvents(); };

  // A skip in here returns from Start only, so each test asks IsSkipped() before it goes on. The
  // rumble choice is passed in because it goes into the settings comfort is built with.
  void Start(bool rumble = true) {
    if (!sdltest::HaveProgram("xdotool")) GTEST_SKIP() << "xdotool is not installed";
    x = std::make_unique<sdltest::XvfbSession>();
    if (!x->Ok()) GTEST_SKIP() << x->Problem();
    // An inherited driver choice could keep SDL from opening its window on the private X server.
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("QUILLMARSH_TEST_PAD");
    real = CreateSdlPlatform();
    ASSERT_TRUE(real);
    platform::ComfortSettings settings;
    settings.rumble = rumble;
    comfort = std::make_unique<platform::ComfortPlatform>(*real, settings);
    platform::Window& window = comfort->CreateMainWindow(sdltest::SmallLayout());
    window.Show();
    service = comfort->CreateInputService();
    keyboard = service->CreateDevice("GUID_SysKeyboard");
    keyboard->SetCommonDataFormat(platform::kFormatKeyboard);
    keyboard->SetCooperativeLevel(window.Handle(), platform::kCoopNonExclusive | platform::kCoopBackground);
    keyboard->Acquire();
    // The event has to exist before the mouse, which is created with its id. The recorder gets the
    // mouse only afterwards.
    const int32_t event = comfort->CreateEvent([this](int32_t id) { recorder(id); });
    mouse = sdltest::GameMouse(*service, event);
    recorder.mouse = mouse.get();
    const auto found = sdltest::RunTool({"xdotool", "search", "--sync", "--pid", std::to_string(getpid())}, pump);
    ASSERT_EQ(found.status, 0) << "the window was not found";
    std::string windowId;
    // The search can print several windows, one to a line; the extraction takes the first.
    std::istringstream(found.out) >> windowId;
    ASSERT_EQ(sdltest::RunTool({"xdotool", "windowfocus", "--sync", windowId}, pump).status, 0);
    // Acquire is tried again after each pump until it reports no error, since the focus change may
    // reach the platform only through its events.
    ASSERT_TRUE(PumpUntil([&] { return sdltest::ErrorOf([&] { mouse->Acquire(); }) == 0; }));
    recorder.Reset();
  }
  // Users go before what they use: devices, service, comfort, then real, to which comfort was
  // given a reference. The X session is left to the fixture's destructor and so outlives the
  // platform. After a skip the pointers may be null, and reset() accepts that.
  void TearDown() override {
    mouse.reset();
    keyboard.reset();
    service.reset();
    comfort.reset();
    real.reset();
  }
  // The condition is tested before the first pump, so one that already holds costs nothing. The
  // unsigned subtraction gives the right elapsed time even if the tick counter wraps.
  bool PumpUntil(const std::function<bool()>& done, uint32_t timeoutMs = 3000) {
    const uint32_t start = SDL_GetTicks();
    while (!done()) {
      if (SDL_GetTicks() - start > timeoutMs) return false;
      comfort->DoEvents();
    }
    return true;
  }
  // The condition is never true, so this pumps until the time is up, and the false result is
  // expected.
  void PumpFor(uint32_t ms) { PumpUntil([] { return false; }, ms); }
  // Asks real, beneath comfort, so it shows the pad itself and not the keys and mouse moves made
  // from it.
  platform::GamepadState Read() {
    platform::GamepadState s;
    real->ReadGamepad(s);
    return s;
  }
  // The keyboard comes from comfort's service, so a key held by a pad button shows here too. The
  // high bit means down.
  bool KeyDown(int code) {
    platform::KeyboardState state;
    keyboard->GetDeviceStateKeyboard(state);
    return (state[code] & 0x80) != 0;
  }
  // The cast makes the data signed, so moves to the left subtract from the sum.
  int32_t SumX() const {
    int32_t sum = 0;
    for (const auto& item : recorder.items)
      if (item.offset == platform::kMouseOffsetX) sum += int32_t(item.data);
    return sum;
  }
};

TEST_F(PadOnX, APadPluggedInIsReadAndOneTakenAwayIsGone) {
  Start();
  if (IsSkipped()) return;
  EXPECT_FALSE(Read().connected);
  VirtualPad pad;
  ASSERT_NE(pad.joystick, nullptr) << SDL_GetError();
  ASSERT_TRUE(PumpUntil([&] { return Read().connected; })) << "the pad was never opened";
  pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, -20000);
  pad.Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);  // a trigger reads 0 .. 32767 from the whole range
  pad.Button(SDL_CONTROLLER_BUTTON_B, true);
  // The moves come through SDL's pump, not the X socket: the yield sees them.
  ASSERT_TRUE(PumpUntil([&] { return Read().leftX == -20000; }, 500));
  const platform::GamepadState s = Read();
  EXPECT_EQ(s.rightTrigger, 32767);
  // Equality, not a bit test: east must be the only button reported.
  EXPECT_EQ(s.buttons, uint32_t(platform::kPadEast));
  EXPECT_TRUE(KeyDown(kKeyE)) << "the game's keyboard holds the pad's E";
  pad.Unplug();
  ASSERT_TRUE(PumpUntil([&] { return !Read().connected; }, 1000)) << "the pad stayed";
  // Real has already lost the pad; the extra yields give comfort time to let go of the key.
  PumpFor(20);
  EXPECT_FALSE(KeyDown(kKeyE)) << "the key stayed down after the pad went";
}

TEST_F(PadOnX, TheStickTurnsAsTheArrowsDoAndTheSouthButtonShoots) {
  Start();
  if (IsSkipped()) return;
  VirtualPad pad;
  ASSERT_TRUE(PumpUntil([&] { return Read().connected; }));
  recorder.Reset();
  pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
  ASSERT_TRUE(PumpUntil([&] { return Read().leftX == 32767; }, 500));
  PumpFor(1000);
  pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
  // Lets the last of the turn arrive before the sum is taken. The expected 480 is 120 / 0.25, and
  // the tolerance of 30 counts is 7.5 degrees, about 62 ms of turning at that speed.
  PumpFor(100);
  // A second at full stick: 120 degrees, 0.25 degree a count.
  EXPECT_NEAR(SumX(), 480, 30);
  recorder.Reset();
  pad.Button(SDL_CONTROLLER_BUTTON_A, true);
  PumpFor(100);
  pad.Button(SDL_CONTROLLER_BUTTON_A, false);
  PumpFor(100);
  // The whole list is compared, so a repeated press while the button is held, or a leftover turn
  // from the stick, would fail as well.
  EXPECT_EQ(recorder.items, (std::vector<sdltest::Read>{{platform::kMouseOffsetButton0, 0x80},
                                                        {platform::kMouseOffsetButton0, 0}}));
}

TEST_F(PadOnX, RumbleReachesAPadThatCan) {
  Start();
  if (IsSkipped()) return;
  VirtualPad pad;
  ASSERT_TRUE(PumpUntil([&] { return Read().connected; }));
  rumbles = 0;
  comfort->Rumble(0x8000, 200);
  // Checked without pumping in between, so the later call with which SDL ends a timed rumble is
  // not counted.
  EXPECT_EQ(rumbles, 1);
  EXPECT_EQ(lastRumble, 0x8000);
}

TEST_F(PadOnX, RumbleOffKeepsThePadStill) {
  Start(false);
  if (IsSkipped()) return;
  VirtualPad pad;
  // Waiting for the pad first makes the 0 below mean that rumble is off, not that there was no pad
  // to shake.
  ASSERT_TRUE(PumpUntil([&] { return Read().connected; }));
  rumbles = 0;
  comfort->Rumble(0x8000, 200);
  EXPECT_EQ(rumbles, 0);
}

}  // namespace
