// The SDL platform on the dummy video driver: mouse items delivered through
// the notification inside the yield, a throwing handler, focus loss and
// regain, the end of the program, message boxes and the clocks.
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <ctime>
#include <filesystem>
#include <vector>

#include "platform/error.h"
#include "platform/sdl/sdl_platform.h"
#include "sdl_test_support.h"

namespace {

using platform::MouseItem;
using sdltest::DummyPlatform;
using sdltest::ErrorOf;
using sdltest::PushButton;
using sdltest::PushMotion;
using sdltest::PushWindowEvent;
using sdltest::Read;
using sdltest::Recorder;

// The members depend on their order: the service comes from the platform, the event's callback
// uses the recorder, and the mouse needs both the service and the event. Destruction runs the
// other way, so the mouse goes first.
struct MouseFixture : ::testing::Test {
  DummyPlatform p;
  std::unique_ptr<platform::InputService> service = p.platform->CreateInputService();
  Recorder recorder;
  int32_t event = p.platform->CreateEvent([this](int32_t id) { recorder(id); });
  std::unique_ptr<platform::InputDevice> mouse = sdltest::GameMouse(*service, event);

  void SetUp() override {
    // The recorder uses this pointer without checking it, so it must be set before the first yield
    // that can call the handler.
    recorder.mouse = mouse.get();
    p.Focus(true);  // the handler is called, finds the mouse not acquired and acquires it
    EXPECT_EQ(recorder.errors, (std::vector<int32_t>{platform::kErrNotAcquired}));
    // Acquiring again a mouse that the handler has already acquired succeeds.
    EXPECT_EQ(ErrorOf([&] { mouse->Acquire(); }), 0);
    // Clears the calls, items and errors of the set-up; the mouse pointer, the capacity and the
    // throw flag stay.
    recorder.Reset();
  }
};

TEST_F(MouseFixture, MovementAndButtonsArriveAsItemsInOrderDuringTheYield) {
  PushMotion(5, 0);
  PushMotion(-2, 3);
  PushButton(SDL_BUTTON_LEFT, true);
  PushButton(SDL_BUTTON_LEFT, false);
  PushMotion(0, -1);
  EXPECT_EQ(recorder.calls, 0);  // nothing runs outside the yield
  p.platform->DoEvents();
  EXPECT_EQ(recorder.calls, 1);
  // A motion gives one item for each axis that moved, x before y, and none for an axis at 0. So
  // (5, 0) gives one item, (-2, 3) gives two, and the five events make six items.
  EXPECT_EQ(recorder.items, (std::vector<Read>{{0, 5}, {0, -2}, {4, 3}, {12, 0x80}, {12, 0}, {4, -1}}));
  p.platform->DoEvents();
  EXPECT_EQ(recorder.calls, 1);  // no news, no call
}

TEST_F(MouseFixture, AtMostTenItemsWaitAndTheRestAreDropped) {
  // Each motion has only an x part and so makes one item; 1 to 10 fill the buffer and 11 to 14 are
  // lost.
  for (int i = 1; i <= 14; ++i) PushMotion(i, 0);
  p.platform->DoEvents();
  ASSERT_EQ(recorder.items.size(), 10u);
  EXPECT_EQ(recorder.items.front(), (Read{0, 1}));
  EXPECT_EQ(recorder.items.back(), (Read{0, 10}));
}

TEST_F(MouseFixture, AHandlerThatThrowsLeavesTheUnreadItemsQueued) {
  recorder.capacity = 2;
  recorder.throwAfterRead = true;
  for (int i = 1; i <= 5; ++i) PushMotion(i, 0);
  // The handler reads 1 and 2 and then throws; the exception passes through DoEvents to the
  // caller, with 3, 4 and 5 still in the device's buffer.
  EXPECT_THROW(p.platform->DoEvents(), std::runtime_error);
  EXPECT_EQ(recorder.items, (std::vector<Read>{{0, 1}, {0, 2}}));

  recorder.capacity = 10;
  recorder.throwAfterRead = false;
  // The new motion signals the event again, and that one call then reads the three left over items
  // before the 6. The recorder was not reset, so 1 and 2 are still in its list.
  PushMotion(6, 0);
  p.platform->DoEvents();
  EXPECT_EQ(recorder.items,
            (std::vector<Read>{{0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}, {0, 6}}));
}

TEST_F(MouseFixture, AThrowingHandlerDoesNotSwallowAnotherEventsNotification) {
  // A second mouse on its own event, signalled in the same yield.
  Recorder second;
  const int32_t secondEvent = p.platform->CreateEvent([&](int32_t id) { second(id); });
  auto secondMouse = sdltest::GameMouse(*service, secondEvent);
  second.mouse = secondMouse.get();
  // The window already has the focus from SetUp, so this mouse can be acquired directly.
  secondMouse->Acquire();
  recorder.throwAfterRead = true;
  PushMotion(1, 0);
  // The motion signals both events. The first handler throws before the second has run, which is
  // why the second has no calls yet.
  EXPECT_THROW(p.platform->DoEvents(), std::runtime_error);
  EXPECT_EQ(second.calls, 0);
  // Nothing new is pushed before this yield, so the call can only come from the notification kept
  // from the last one.
  p.platform->DoEvents();  // the waiting one runs at the next yield
  EXPECT_EQ(second.items, (std::vector<Read>{{0, 1}}));
}

TEST_F(MouseFixture, FocusLossIsReportedAndRegainingTheFocusLetsTheHandlerReacquire) {
  PushMotion(3, 0);
  // The motion and the loss are handled in the same yield, and the handler runs once after both.
  // It gets kErrInputLost instead of the 3, and its own attempt to acquire fails because the focus
  // is gone.
  PushWindowEvent(uint32_t(p.window->Handle()), SDL_WINDOWEVENT_FOCUS_LOST);
  p.platform->DoEvents();
  EXPECT_EQ(recorder.errors, (std::vector<int32_t>{platform::kErrInputLost}));
  EXPECT_TRUE(recorder.items.empty());  // what was buffered went with the focus
  MouseItem items[10];
  // The handler's read already used up the one kErrInputLost.
  EXPECT_EQ(ErrorOf([&] { mouse->GetDeviceData(items, 10); }), platform::kErrNotAcquired);

  PushMotion(4, 0);  // not ours while away
  p.platform->DoEvents();
  // Still the one call from the loss: motion without the focus does not even signal the event.
  EXPECT_EQ(recorder.calls, 1);

  // The handler's read fails with kErrNotAcquired, and the Acquire that follows it now succeeds,
  // so the next motion arrives as usual.
  p.Focus(true);
  EXPECT_EQ(recorder.errors,
            (std::vector<int32_t>{platform::kErrInputLost, platform::kErrNotAcquired}));
  PushMotion(7, 0);
  p.platform->DoEvents();
  EXPECT_EQ(recorder.items, (std::vector<Read>{{0, 7}}));
}

TEST_F(MouseFixture, TheKeyboardReportsNothingDownWithoutTheFocus) {
  auto keyboard = service->CreateDevice("GUID_SysKeyboard");
  platform::KeyboardState state;
  EXPECT_EQ(ErrorOf([&] { keyboard->GetDeviceStateKeyboard(state); }), platform::kErrNotAcquired);
  keyboard->SetCooperativeLevel(1, platform::kCoopNonExclusive | platform::kCoopBackground);
  keyboard->Acquire();
  // A background keyboard stays acquired without the focus, so reading it succeeds but shows every
  // key as up.
  p.Focus(false);
  // Filled with 0xFF first, so the zeros checked below must have been written by the call.
  std::fill(std::begin(state), std::end(state), uint8_t(0xFF));
  keyboard->GetDeviceStateKeyboard(state);
  for (int k = 0; k < 256; ++k) ASSERT_EQ(state[k], 0) << k;
  EXPECT_EQ(ErrorOf([&] { keyboard->GetDeviceData(nullptr, 0); }), platform::kErrInvalidParam);
}

TEST(SdlPlatform, UnknownDeviceNamesAreRefused) {
  DummyPlatform p;
  auto service = p.platform->CreateInputService();
  EXPECT_EQ(ErrorOf([&] { service->CreateDevice("GUID_Joystick"); }), platform::kErrInvalidParam);
}

TEST(SdlPlatform, TheWindowIsCreatedOnce) {
  DummyPlatform p;
  platform::Window& again = p.platform->CreateMainWindow(sdltest::SmallLayout());
  // Comparing addresses shows that the second call returns the existing window rather than an
  // equal new one.
  EXPECT_EQ(&again, p.window);
  EXPECT_NE(p.window->Handle(), 0u);
}

TEST(SdlPlatformDeathTest, ClosingTheWindowEndsTheProgramAtOnce) {
  // The block runs in a child process. Status 5 is reached only if DoEvents returns, so status 0
  // means the program ended inside the yield.
  EXPECT_EXIT(
      {
        DummyPlatform p;
        PushWindowEvent(uint32_t(p.window->Handle()), SDL_WINDOWEVENT_CLOSE);
        p.platform->DoEvents();
        std::fputs("still running\n", stderr);
        std::exit(5);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(SdlPlatformDeathTest, AQuitRequestEndsTheProgram) {
  EXPECT_EXIT(
      {
        DummyPlatform p;
        SDL_Event quit = {};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
        p.platform->DoEvents();
        std::exit(5);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(SdlPlatformDeathTest, TerminationSignalsEndTheProgramAtTheNextYield) {
  for (int signal : {SIGTERM, SIGINT}) {
    // The text must appear on standard error, which proves that the code after raise still ran;
    // the exit with status 0 then comes from the yield.
    EXPECT_EXIT(
        {
          DummyPlatform p;
          raise(signal);
          std::fputs("handled\n", stderr);  // the handler only asks
          p.platform->DoEvents();
          std::exit(5);
        },
        ::testing::ExitedWithCode(0), "handled")
        << signal;
  }
}

TEST(SdlPlatformDeathTest, EndProgramExitsWithItsStatusAndRunsNoFurtherCode) {
  // If EndProgram returned, the block would finish without exiting and the death test would fail.
  EXPECT_EXIT(
      {
        DummyPlatform p;
        std::printf("buffered output is flushed");
        p.platform->EndProgram(3);
      },
      ::testing::ExitedWithCode(3), "");
}

// The expected line is the caption, a colon and the text; the carriage return inside the text
// comes out as a line feed.
TEST(SdlPlatformDeathTest, MessageBoxesAreWrittenToStandardError) {
  // Without a display the box cannot be shown; the line is the message.
  EXPECT_EXIT(
      {
        DummyPlatform p;
        p.platform->MessageBox("Quillmarsh", "Error creating sound.\rsounds/zombie.wav");
        p.platform->EndProgram(2);
      },
      ::testing::ExitedWithCode(2), "Quillmarsh: Error creating sound.\nsounds/zombie.wav\n");
}

// The game's line is the only one: no video driver SDL could otherwise probe
// (Wayland's, without XDG_RUNTIME_DIR) has its say first.
TEST(SdlPlatform, WithoutADisplayThereIsNoPlatformAndOneClearLine) {
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  unsetenv("XDG_RUNTIME_DIR");
  // DummyPlatform sets this variable for the whole process, so a value left by an earlier test
  // must go too, or the dummy driver would be found.
  unsetenv("SDL_VIDEODRIVER");
  ::testing::internal::CaptureStderr();
  auto platform = CreateSdlPlatform();
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(platform, nullptr);
  EXPECT_EQ(err,
            "quillmarsh: there is no graphical display (is DISPLAY set?); the game needs a window for its keys "
            "and mouse\n");
}

TEST(SdlPlatform, TicksFollowRealTime) {
  DummyPlatform p;
  const uint32_t start = p.platform->TickCount();
  SDL_Delay(30);
  // Unsigned subtraction gives the right span even if the counter wraps between the two readings.
  const uint32_t elapsed = p.platform->TickCount() - start;
  EXPECT_GE(elapsed, 30u);
  EXPECT_LT(elapsed, 1000u);
}

TEST(SdlPlatform, SecondsSinceMidnightIsTheLocalTimeOfDay) {
  DummyPlatform p;
  const time_t now = time(nullptr);
  tm local = {};
  localtime_r(&now, &local);
  // For example, 01:02:03 gives 3600 + 120 + 3 = 3723.
  const double expected = local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
  // If midnight passes after the first reading, expected may be 86399 and this 0.2. The difference
  // of 86398.8 is then accepted by the second half of the check below.
  const double seconds = p.platform->SecondsSinceMidnight();
  EXPECT_GE(seconds, 0.0);
  EXPECT_LT(seconds, 86400.0);
  // Within a second, allowing for midnight passing between the two readings.
  EXPECT_TRUE(std::abs(seconds - expected) < 1.5 || std::abs(seconds - expected) > 86398.0)
      << seconds << " vs " << expected;
}

TEST(SdlPlatform, ExecutableFolderIsWhereThisProgramLies) {
  DummyPlatform p;
  const std::string folder = p.platform->ExecutableFolder();
  ASSERT_FALSE(folder.empty());
  // Without a trailing slash, a file name is appended with a slash of its own, as the last check
  // does.
  EXPECT_NE(folder.back(), '/');
  // On Linux /proc/self/exe is a link to the running program, and canonical resolves it to the
  // real path.
  EXPECT_EQ(std::filesystem::path(folder), std::filesystem::canonical("/proc/self/exe").parent_path());
  EXPECT_TRUE(std::filesystem::exists(folder + "/test_sdl"));
}

TEST(SdlPlatform, AnIdleYieldWaitsBrieflyInsteadOfReturningAtOnce) {
  DummyPlatform p;
  const uint32_t start = SDL_GetTicks();
  int passes = 0;
  while (SDL_GetTicks() - start < 200) {
    p.platform->DoEvents();
    ++passes;
  }
  // A spinning yield makes hundreds of thousands of passes in 200 ms.
  std::printf("idle yields on the dummy driver: %d in 200 ms\n", passes);
  // 20000 passes in 200 ms would be 10 microseconds each, so a yield that waits even a fraction of
  // a millisecond stays far below the limit.
  EXPECT_LT(passes, 20000);
}

}  // namespace
