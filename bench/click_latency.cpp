// Click to mixer and turn to listener, in the real program's set-up: the SDL
// platform on an X display (Xvfb), the OpenAL Soft output with the game's
// short period, InitGame and the first zombie level. A second thread feeds
// left-button presses and mouse movements at random moments, either as SDL
// events (SDL_PushEvent, "push") or through the X server (XTest, "xtest"),
// and times each from the moment it is sent to the moment OpenAL reports
// the shot's source playing or takes the listener's new orientation.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "al_probe.h"
#include "audio/sound_device.h"
#include "game/game_flow.h"
#include "platform/openal/openal_device.h"
#include "platform/sdl/sdl_platform.h"
#include "shell/dispatcher.h"
#include "shell/game_state.h"
#include "shell/start_up.h"
#include "stats.h"

namespace {

using Clock = std::chrono::steady_clock;
enum class Kind : int { Nothing, Click, Turn };

constexpr int kSamplesEach = 300;
constexpr auto kGiveUp = std::chrono::milliseconds(500);

std::atomic<bool> ready{false};     // the level runs with the mouse captured
std::atomic<bool> finished{false};  // every sample taken
std::atomic<Kind> pending{Kind::Nothing};
std::atomic<Clock::rep> sentAt{0};
std::atomic<Clock::rep> handledAt{0};  // the game's mouse handler entered
std::atomic<unsigned long> xWindow{0};
std::atomic<uint32_t> sdlWindowId{0};

Clock::rep Now() { return Clock::now().time_since_epoch().count(); }
double Ms(Clock::rep from, Clock::rep to) {
  return std::chrono::duration<double, std::milli>(Clock::duration(to - from)).count();
}

// The real SDL platform with two notes taken on the way: when the mouse
// handler starts, and, before each yield, that the level is ready.
class TimedPlatform : public platform::Platform {
 public:
  explicit TimedPlatform(std::unique_ptr<platform::Platform> inner) : inner_(std::move(inner)) {}

  std::unique_ptr<platform::SoundDevice> CreateSoundDevice() override { return inner_->CreateSoundDevice(); }
  std::unique_ptr<platform::InputService> CreateInputService() override {
    return inner_->CreateInputService();
  }
  int32_t CreateEvent(platform::EventReceiver receiver) override {
    return inner_->CreateEvent([receiver](int32_t id) {
      const Kind kind = pending.load();
      if (kind != Kind::Nothing && handledAt.load() == 0) handledAt.store(Now());
      struct Disarm {
        ~Disarm() {
          al_probe::armPlay = false;
          al_probe::armOrientation = false;
        }
      } disarm;
      if (kind == Kind::Click) al_probe::armPlay = true;
      if (kind == Kind::Turn) al_probe::armOrientation = true;
      receiver(id);
    });
  }
  platform::Window& CreateMainWindow(const platform::WindowLayout& layout) override {
    platform::Window& w = inner_->CreateMainWindow(layout);
    FindSdlWindow();
    return w;
  }
  void DoEvents() override {
    if (finished) Finish();
    if (LevelActive == kTrue) {
      ShellsLoaded = 8;   // never an empty gun
      AimTolerance = 0;   // never a hit: the level must not change under the measurement
      ready = SDL_GetRelativeMouseMode() == SDL_TRUE;
    }
    const Clock::rep start = Now();
    if (lastYieldEnd_ && ready) passes.push_back(Ms(lastYieldEnd_, start));
    inner_->DoEvents();
    lastYieldEnd_ = Now();
    if (ready) yields.push_back(Ms(start, lastYieldEnd_));
  }
  void MessageBox(const std::string& c, const std::string& t) override { inner_->MessageBox(c, t); }
  [[noreturn]] void EndProgram(int status) override {
    inner_->EndProgram(status);
    std::abort();  // not reached: the SDL platform's EndProgram ends the process
  }
  uint32_t TickCount() override { return inner_->TickCount(); }
  double SecondsSinceMidnight() override { return inner_->SecondsSinceMidnight(); }
  std::string ExecutableFolder() override { return inner_->ExecutableFolder(); }

  std::vector<double> clickToPlaying, clickToHandler, turnToListener;
  std::vector<double> passes, yields;  // game thread only
  int lostClicks = 0, lostTurns = 0;

 private:
  void FindSdlWindow() {
    for (uint32_t id = 1; id < 64; ++id) {
      SDL_Window* w = SDL_GetWindowFromID(id);
      if (!w) continue;
      SDL_SysWMinfo info;
      SDL_VERSION(&info.version);
      if (SDL_GetWindowWMInfo(w, &info) && info.subsystem == SDL_SYSWM_X11) {
        xWindow = info.info.x11.window;
        sdlWindowId = id;
        return;
      }
    }
  }

  [[noreturn]] void Finish() {
    PrintSummary("click_to_playing", clickToPlaying, "ms");
    PrintSummary("click_to_handler", clickToHandler, "ms");
    PrintSummary("turn_to_listener", turnToListener, "ms");
    PrintSummary("sdl_level_pass", passes, "ms");
    PrintSummary("sdl_yield", yields, "ms");
    std::printf("lost clicks=%d turns=%d\n", lostClicks, lostTurns);
    const OpenALOutputReport r = ReportOpenALOutput(*TheSoundDevice);
    std::printf("output_latency value=%.3f unit=ms period=%d frequency=%d device=\"%s\" hrtf=%s\n",
                r.latencyMs, r.periodFrames, r.frequency, r.deviceName.c_str(),
                r.hrtfStatusText.c_str());
    std::fflush(stdout);
    inner_->EndProgram(0);
    std::abort();  // not reached
  }

  std::unique_ptr<platform::Platform> inner_;
  Clock::rep lastYieldEnd_ = 0;
};

TimedPlatform* timed = nullptr;

void PushSdl(Kind kind, bool down) {
  SDL_Event e;
  std::memset(&e, 0, sizeof e);
  if (kind == Kind::Click) {
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = sdlWindowId;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
  } else {
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = sdlWindowId;
    e.motion.xrel = 4;
  }
  SDL_PushEvent(&e);
}

void SendX(Display* d, Kind kind, bool down) {
  if (kind == Kind::Click)
    XTestFakeButtonEvent(d, 1, down ? True : False, CurrentTime);
  else
    XTestFakeRelativeMotionEvent(d, 4, 0, CurrentTime);
  XFlush(d);
}

// The feeding thread: focus, wait for the level, then the samples.
void Feed(bool viaX) {
  Display* d = XOpenDisplay(nullptr);
  if (!d) {
    std::fprintf(stderr, "click_latency: no X display\n");
    std::_Exit(2);
  }
  std::mt19937 random(12345);
  std::uniform_int_distribution<int> gapUs(3000, 20000);
  const auto deadline = Clock::now() + std::chrono::seconds(60);
  while (!ready) {
    if (Clock::now() > deadline) {
      std::fprintf(stderr, "click_latency: the level never became ready\n");
      std::_Exit(2);
    }
    if (xWindow) {
      XSetInputFocus(d, Window(xWindow.load()), RevertToParent, CurrentTime);
      XSync(d, False);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(300));

  for (int i = 0; i < 2 * kSamplesEach; ++i) {
    std::this_thread::sleep_for(std::chrono::microseconds(gapUs(random)));
    const Kind kind = i % 2 == 0 ? Kind::Click : Kind::Turn;
    al_probe::playedAt = 0;
    al_probe::orientedAt = 0;
    handledAt = 0;
    pending = kind;
    const Clock::rep sent = Now();
    sentAt = sent;
    if (viaX) SendX(d, kind, true); else PushSdl(kind, true);
    const auto giveUp = Clock::now() + kGiveUp;
    std::atomic<Clock::rep>& done = kind == Kind::Click ? al_probe::playedAt : al_probe::orientedAt;
    while (done.load() == 0 && Clock::now() < giveUp) std::this_thread::yield();
    const Clock::rep at = done.load();
    pending = Kind::Nothing;
    if (kind == Kind::Click) {
      if (at) {
        timed->clickToPlaying.push_back(Ms(sent, at));
        if (handledAt.load()) timed->clickToHandler.push_back(Ms(sent, handledAt.load()));
      } else {
        ++timed->lostClicks;
      }
      if (viaX) SendX(d, kind, false); else PushSdl(kind, false);
    } else {
      if (at) timed->turnToListener.push_back(Ms(sent, at)); else ++timed->lostTurns;
    }
  }
  finished = true;
  XCloseDisplay(d);
}

}  // namespace

int main(int argc, char** argv) {
  const bool viaX = argc > 1 && std::strcmp(argv[1], "xtest") == 0;
  XInitThreads();
  std::unique_ptr<platform::Platform> real = CreateSdlPlatform();
  if (!real) return 1;
  TimedPlatform platformWithTimes(std::move(real));
  timed = &platformWithTimes;
  platform::Install(&platformWithTimes);

  std::thread feeder(Feed, viaX);
  feeder.detach();
  InitGame();
  GenerateMap();
  LevelNumber = 1;
  LevelKind = 0;
  RunDispatcher(Place::Level);
  std::fprintf(stderr, "click_latency: the level ended before the measurement was done\n");
  return 1;
}
