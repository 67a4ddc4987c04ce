// The SDL platform on a real (virtual) X server, driven by xdotool: held keys
// in the snapshot, relative mouse movement and clicks through the
// notification, focus loss and regain, the yield's rhythm and what ends its
// wait, and the CPU an idle yield costs.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <numeric>
#include <random>
#include <sstream>
#include <thread>

#include "platform/platform.h"
#include "platform/sdl/sdl_platform.h"
#include "platform/wake_plan.h"
#include "platform/sdl/sdl_window.h"
#include "sdl_test_support.h"
#include "xvfb_session.h"

// Last: Xlib's macros (None, Bool, ...) would break the headers above.
#include <SDL_syswm.h>

namespace {

using sdltest::RunTool;

struct OnX : ::testing::Test {
  std::unique_ptr<sdltest::XvfbSession> x;
  std::unique_ptr<platform::Platform> platform;
  platform::Window* window = nullptr;
  std::unique_ptr<platform::InputService> service;
  std::unique_ptr<platform::InputDevice> keyboard, mouse;
  sdltest::Recorder recorder;
  std::string windowId;
  std::function<void()> pump = [this] { platform->DoEvents(); };

  void SetUp() override {
    if (!sdltest::HaveProgram("xdotool")) GTEST_SKIP() << "xdotool is not installed";
    x = std::make_unique<sdltest::XvfbSession>();
    if (!x->Ok()) GTEST_SKIP() << x->Problem();
    unsetenv("SDL_VIDEODRIVER");
    platform = CreateSdlPlatform();
    ASSERT_TRUE(platform);
    window = &platform->CreateMainWindow(sdltest::SmallLayout());
    window->Show();
    window->SetOuterSize(3150, 460);

    service = platform->CreateInputService();
    keyboard = service->CreateDevice("GUID_SysKeyboard");
    keyboard->SetCommonDataFormat(platform::kFormatKeyboard);
    keyboard->SetCooperativeLevel(window->Handle(), platform::kCoopNonExclusive | platform::kCoopBackground);
    keyboard->Acquire();
    const int32_t event = platform->CreateEvent([this](int32_t id) { recorder(id); });
    mouse = sdltest::GameMouse(*service, event);
    recorder.mouse = mouse.get();

    const auto found = RunTool({"xdotool", "search", "--sync", "--pid", std::to_string(getpid())}, pump);
    ASSERT_EQ(found.status, 0) << "the window was not found";
    std::istringstream(found.out) >> windowId;
    ASSERT_EQ(RunTool({"xdotool", "windowfocus", "--sync", windowId}, pump).status, 0);
    ASSERT_TRUE(PumpUntil([&] { return sdltest::ErrorOf([&] { mouse->Acquire(); }) == 0; }))
        << "the window never got the focus";
    PumpUntil([] { return false; }, 50);
    recorder.Reset();  // forget the handler's calls so far
  }

  bool PumpUntil(const std::function<bool()>& done, uint32_t timeoutMs = 3000) {
    const uint32_t start = SDL_GetTicks();
    while (!done()) {
      if (SDL_GetTicks() - start > timeoutMs) return false;
      platform->DoEvents();
    }
    return true;
  }
  bool KeyDown(int code) {
    platform::KeyboardState state;
    keyboard->GetDeviceStateKeyboard(state);
    return (state[code] & 0x80) != 0;
  }
  int32_t SumX() const {
    int32_t sum = 0;
    for (const auto& item : recorder.items)
      if (item.offset == platform::kMouseOffsetX) sum += item.data;
    return sum;
  }
  void Xdotool(std::vector<std::string> args) {
    args.insert(args.begin(), "xdotool");
    ASSERT_EQ(RunTool(args, pump).status, 0) << args[1];
  }
};

TEST_F(OnX, HeldKeysAreDownInTheSnapshotUntilReleased) {
  struct { const char* key; int code; } cases[] = {
      {"w", 17}, {"s", 31}, {"Escape", 1}, {"Return", 28}, {"Control_L", 29},
      {"Shift_L", 42}, {"space", 57}, {"Down", 208}, {"Left", 203}, {"Home", 199},
  };
  for (const auto& c : cases) {
    Xdotool({"keydown", c.key});
    EXPECT_TRUE(PumpUntil([&] { return KeyDown(c.code); })) << c.key << " never showed down";
    Xdotool({"keyup", c.key});
    EXPECT_TRUE(PumpUntil([&] { return !KeyDown(c.code); })) << c.key << " never showed up";
  }
}

TEST_F(OnX, RelativeMovementArrivesInFull) {
  EXPECT_TRUE(SDL_GetRelativeMouseMode());
  Xdotool({"mousemove_relative", "--", "40", "0"});
  EXPECT_TRUE(PumpUntil([&] { return SumX() == 40; })) << "sum " << SumX();
  Xdotool({"mousemove_relative", "--", "-25", "0"});
  EXPECT_TRUE(PumpUntil([&] { return SumX() == 15; })) << "sum " << SumX();
  // Nothing further trickles in.
  PumpUntil([] { return false; }, 100);
  EXPECT_EQ(SumX(), 15);
  EXPECT_TRUE(recorder.errors.empty());
}

TEST_F(OnX, AClickIsAPressAndARelease) {
  Xdotool({"click", "1"});
  EXPECT_TRUE(PumpUntil([&] { return recorder.items.size() >= 2; }));
  EXPECT_EQ(recorder.items, (std::vector<sdltest::Read>{{12, 0x80}, {12, 0}}));
}

TEST_F(OnX, AnotherWindowTakingTheFocusTakesTheMouseAndKeysAway) {
  SDL_Window* other = SDL_CreateWindow("Other", 300, 300, 100, 100, SDL_WINDOW_SHOWN);
  ASSERT_NE(other, nullptr);
  const auto found = RunTool({"xdotool", "search", "--sync", "--name", "^Other$"}, pump);
  std::string otherId;
  std::istringstream(found.out) >> otherId;
  ASSERT_FALSE(otherId.empty());
  Xdotool({"windowfocus", "--sync", otherId});
  EXPECT_TRUE(PumpUntil([&] { return !recorder.errors.empty(); }));
  EXPECT_EQ(recorder.errors.front(), platform::kErrInputLost);
  EXPECT_FALSE(SDL_GetRelativeMouseMode());
  Xdotool({"keydown", "w"});
  PumpUntil([] { return false; }, 100);
  EXPECT_FALSE(KeyDown(17)) << "a key held for another window";
  Xdotool({"keyup", "w"});

  Xdotool({"windowfocus", "--sync", windowId});
  // The handler is called again, finds the mouse not acquired and takes it.
  EXPECT_TRUE(PumpUntil([&] { return SDL_GetRelativeMouseMode() == SDL_TRUE; }));
  Xdotool({"mousemove_relative", "--", "12", "0"});
  EXPECT_TRUE(PumpUntil([&] { return SumX() == 12; })) << "sum " << SumX();
  // SDL may have a wake-up message to `other` in flight on its second
  // connection; the error that comes back must not end the program.
  SDL_DestroyWindow(other);
  PumpUntil([] { return false; }, 50);
}

// The yield waits on the X socket, but Xlib may already have read an event
// off it (while drawing, say) and hold it with the socket quiet. Such an
// event must still be taken by the very next yield, not by some later one.
TEST_F(OnX, AKeyXlibAlreadyHoldsIsSeenByTheNextYield) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  ASSERT_TRUE(SDL_GetWindowWMInfo(SDL_GetWindowFromID(window->Handle()), &info));
  ASSERT_EQ(info.subsystem, SDL_SYSWM_X11);
  Display* display = info.info.x11.display;
  void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  ASSERT_NE(x11, nullptr);
  auto eventsQueued = reinterpret_cast<int (*)(Display*, int)>(dlsym(x11, "XEventsQueued"));
  dlclose(x11);
  ASSERT_NE(eventsQueued, nullptr);

  struct { const char* key; int code; } cases[] = {{"w", 17}, {"s", 31}, {"Return", 28}};
  for (const auto& [key, code] : cases) {
    platform->DoEvents();
    ASSERT_EQ(RunTool({"xdotool", "keydown", key}, [] {}).status, 0);
    pollfd fd = {ConnectionNumber(display), POLLIN, 0};
    ASSERT_GT(::poll(&fd, 1, 2000), 0) << "the key press never reached our connection";
    ASSERT_GT(eventsQueued(display, QueuedAfterReading), 0);  // now Xlib holds it
    platform->DoEvents();
    EXPECT_TRUE(KeyDown(code)) << key << " was not seen by the yield after it arrived";
    Xdotool({"keyup", key});
    EXPECT_TRUE(PumpUntil([&] { return !KeyDown(code); })) << key << " never showed up";
  }
}

TEST_F(OnX, AnIdleYieldLoopCostsLittleCpu) {
  auto cpuSeconds = [] {
    rusage u = {};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
  };
  auto& sdlWindow = dynamic_cast<platform::sdl::SdlWindow&>(*window);
  const uint64_t drawsBefore = sdlWindow.Draws();
  const double cpuStart = cpuSeconds();
  const uint32_t start = SDL_GetTicks();
  uint64_t passes = 0;
  while (SDL_GetTicks() - start < 2000) {
    window->SetText(3, std::to_string(passes % 1000));  // as the loops do, every pass
    platform->DoEvents();
    ++passes;
  }
  const double wall = (SDL_GetTicks() - start) / 1000.0;
  const double cpu = (cpuSeconds() - cpuStart) / wall * 100.0;
  std::printf("idle yield loop: %.1f %% of a core, %.0f passes/s, %llu draws (window is the strip)\n",
              cpu, passes / wall, (unsigned long long)(sdlWindow.Draws() - drawsBefore));
  EXPECT_LT(cpu, 90.0);
  EXPECT_EQ(sdlWindow.Draws(), drawsBefore) << "the strip shows no control";

  window->SetOuterSize(4500, 3000);
  const double cpuStart2 = cpuSeconds();
  const uint32_t start2 = SDL_GetTicks();
  const uint64_t drawsBefore2 = sdlWindow.Draws();
  passes = 0;
  while (SDL_GetTicks() - start2 < 2000) {
    window->SetText(3, std::to_string(passes % 1000));
    platform->DoEvents();
    ++passes;
  }
  const double wall2 = (SDL_GetTicks() - start2) / 1000.0;
  std::printf("same loop with the display in view: %.1f %% of a core, %.0f passes/s, %.0f draws/s\n",
              (cpuSeconds() - cpuStart2) / wall2 * 100.0, passes / wall2,
              (sdlWindow.Draws() - drawsBefore2) / wall2);
  EXPECT_LE((sdlWindow.Draws() - drawsBefore2) / wall2, 1000.0 / platform::sdl::kFrameMs + 2);
}

using Clock = std::chrono::steady_clock;

TEST_F(OnX, AnIdleYieldReturnsAboutEveryFourMilliseconds) {
  platform->DoEvents();
  const Clock::time_point start = Clock::now();
  std::vector<double> gaps;
  Clock::time_point last = start;
  while (Clock::now() - start < std::chrono::milliseconds(400)) {
    platform->DoEvents();
    const Clock::time_point now = Clock::now();
    gaps.push_back(std::chrono::duration<double, std::milli>(now - last).count());
    last = now;
  }
  std::sort(gaps.begin(), gaps.end());
  const double median = gaps[gaps.size() / 2];
  std::printf("idle yields: %zu in 400 ms, median gap %.2f ms\n", gaps.size(), median);
  EXPECT_LE(gaps.size(), 400u / 4 + 3) << "woke more often than every 4 ms";
  EXPECT_GT(median, 3.0);
  EXPECT_LT(median, 6.0) << "timers would be heard late";
}

// Xlib from the test's own second connection (looked up, as the platform
// does): a client message to the game's window, sent from another thread.
struct SecondConnection {
  using OpenFn = ::Display* (*)(const char*);
  using AtomFn = Atom (*)(::Display*, const char*, int);
  using SendFn = int (*)(::Display*, ::Window, int, long, XEvent*);
  using FlushFn = int (*)(::Display*);
  using CloseFn = int (*)(::Display*);
  void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  OpenFn open = x11 ? reinterpret_cast<OpenFn>(dlsym(x11, "XOpenDisplay")) : nullptr;
  AtomFn atom = x11 ? reinterpret_cast<AtomFn>(dlsym(x11, "XInternAtom")) : nullptr;
  SendFn send = x11 ? reinterpret_cast<SendFn>(dlsym(x11, "XSendEvent")) : nullptr;
  FlushFn flush = x11 ? reinterpret_cast<FlushFn>(dlsym(x11, "XFlush")) : nullptr;
  CloseFn closeDisplay = x11 ? reinterpret_cast<CloseFn>(dlsym(x11, "XCloseDisplay")) : nullptr;
  ::Display* display = open ? open(nullptr) : nullptr;
  Atom pingAtom = 0;
  // A client message the game's window takes as input and ignores.
  void Ping(const std::string& windowId) {
    XEvent ping = {};
    ping.xclient.type = ClientMessage;
    ping.xclient.window = std::stoul(windowId);
    if (!pingAtom) pingAtom = atom(display, "QUILLMARSH_TEST_PING", False);  // a round trip, once
    ping.xclient.message_type = pingAtom;
    ping.xclient.format = 32;
    send(display, ping.xclient.window, False, NoEventMask, &ping);
    flush(display);
  }
  ~SecondConnection() {
    if (display) closeDisplay(display);
    if (x11) dlclose(x11);
  }
};

// Sends 60 events at random moments from another thread while this one
// yields; returns, for each, the time from sending to the end of the next
// yield, median first.
std::vector<double> WakeDelays(const std::function<void()>& yield, const std::function<void()>& send) {
  std::atomic<bool> done{false};
  std::vector<Clock::time_point> sent;
  std::thread sender([&] {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> gapUs(1000, 7000);
    for (int i = 0; i < 60; ++i) {
      std::this_thread::sleep_for(std::chrono::microseconds(gapUs(random)));
      sent.push_back(Clock::now());
      send();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    done = true;
  });
  std::vector<Clock::time_point> returns;
  while (!done) {
    yield();
    returns.push_back(Clock::now());
  }
  sender.join();
  std::vector<double> delays;
  for (const Clock::time_point at : sent) {
    const auto next = std::upper_bound(returns.begin(), returns.end(), at);
    if (next != returns.end()) delays.push_back(std::chrono::duration<double, std::milli>(*next - at).count());
  }
  std::sort(delays.begin(), delays.end());
  return delays;
}

// Without input the yield sleeps up to 4 ms (a median of 2 ms after a random
// moment); input must end that sleep at once.
TEST_F(OnX, InputThroughTheXServerOrFromAnotherThreadEndsTheWaitAtOnce) {
  SecondConnection x2;
  ASSERT_NE(x2.display, nullptr);
  const std::vector<double> viaX = WakeDelays(pump, [&] { x2.Ping(windowId); });
  const std::vector<double> pushed = WakeDelays(pump, [] {
    SDL_Event e = {};
    e.type = SDL_USEREVENT;
    SDL_PushEvent(&e);
  });
  ASSERT_EQ(viaX.size(), 60u);
  ASSERT_EQ(pushed.size(), 60u);
  std::printf("sent to the yield's end: median %.2f ms through X, %.2f ms pushed into SDL\n",
              viaX[30], pushed[30]);
  EXPECT_LT(viaX[30], 1.0);
  EXPECT_LT(pushed[30], 1.0);
}

// A loop's pass that knows its next timer lets the yield sleep until then
// (at most 100 ms), and input still ends that sleep at once.
TEST_F(OnX, APlannedYieldSleepsUntilTheNextTimerAndInputStillEndsItAtOnce) {
  platform::Install(platform.get());
  auto plannedGapMs = [](int32_t dueInMs) {
    platform::NoteDueIn(dueInMs);
    const Clock::time_point before = Clock::now();
    platform::YieldBetweenPasses();
    return std::chrono::duration<double, std::milli>(Clock::now() - before).count();
  };
  platform::YieldBetweenPasses();  // opens the first pass's plan
  plannedGapMs(30);  // the set-up's input keeps the first planned yield short
  std::vector<double> gaps30, gapsCapped;
  for (int i = 0; i < 8; ++i) gaps30.push_back(plannedGapMs(30));
  for (int i = 0; i < 3; ++i) gapsCapped.push_back(plannedGapMs(5000));
  std::sort(gaps30.begin(), gaps30.end());
  std::sort(gapsCapped.begin(), gapsCapped.end());
  std::printf("planned yields: due in 30 ms -> median %.1f ms, due in 5 s -> median %.1f ms\n", gaps30[4],
              gapsCapped[1]);
  // A stray X event (the focus, say) may cut a sleep short, and keeps the
  // next one short too; never more than a couple here.
  EXPECT_GE(gaps30[2], 29.5) << "woke before the timer";
  EXPECT_LT(gaps30[4], 50.0);  // room for a loaded machine; the grid's 4 ms or the cap's 100 ms fail
  EXPECT_GE(gapsCapped[1], 99.5);
  EXPECT_LT(gapsCapped[1], 130.0) << "slept past the longest planned sleep";

  SecondConnection x2;
  ASSERT_NE(x2.display, nullptr);
  const std::vector<double> viaX = WakeDelays([&] { plannedGapMs(5000); }, [&] { x2.Ping(windowId); });
  ASSERT_EQ(viaX.size(), 60u);
  std::printf("input during planned sleeps of 100 ms: median %.2f ms to the yield's end\n", viaX[30]);
  EXPECT_LT(viaX[30], 1.0);
  platform::Install(nullptr);
}

}  // namespace
