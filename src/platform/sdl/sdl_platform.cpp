// The real platform: SDL2 for the window, the yield, keys, the mouse, message
// boxes and ticks; OpenAL Soft for sound. Mouse notifications run inside
// DoEvents, after SDL's events are pumped, one event at a time, so a handler
// that throws (a level change) leaves the rest waiting for the next yield.
#include "platform/sdl/sdl_platform.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <poll.h>
#include <sched.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <string>

#include "platform/error.h"
#include "platform/openal/openal_device.h"
#include "platform/record_file.h"
#include "platform/sdl/input_hub.h"
#include "platform/sdl/sdl_gamepads.h"
#include "platform/sdl/sdl_input.h"
#include "platform/sdl/sdl_window.h"
#include "platform/sdl/test_pad.h"
#include "platform/sdl/x11_errors.h"
#include "platform/sdl/x11_queue.h"
#include "platform/wake_plan.h"

namespace platform::sdl {
namespace {

volatile std::sig_atomic_t stopRequested = 0;
volatile std::sig_atomic_t inModalBox = 0;

// Ctrl-C, a polite kill or a closed terminal ends the program at the next yield; a second one,
// or one while a message box waits, ends it at once.
void OnStopSignal(int signal) {
  if (stopRequested || inModalBox) _exit(128 + signal);
  stopRequested = 1;
}

void InstallStopHandlers() {
  struct sigaction action = {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGHUP, &action, nullptr);  // the terminal closed
}

// Message texts break lines with a carriage return; terminals and SDL's
// boxes want a newline.
std::string WithNewlines(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      out += '\n';
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

class SdlPlatform : public Platform {
  using Clock = std::chrono::steady_clock;

 public:
  SdlPlatform() {
    hub_.onCaptureChanged = [this] { UpdateCapture(); };
    wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wakeFd_ >= 0) SDL_AddEventWatch(&SdlPlatform::WakeOnPush, this);
    StartTestPad();
  }
  ~SdlPlatform() override {
    hub_.onCaptureChanged = nullptr;
    if (wakeFd_ >= 0) {
      SDL_DelEventWatch(&SdlPlatform::WakeOnPush, this);
      close(wakeFd_);
    }
    window_.reset();
    SDL_Quit();
  }

  std::unique_ptr<SoundDevice> CreateSoundDevice() override { return OpenDefaultOpenALDevice(); }

  std::unique_ptr<InputService> CreateInputService() override {
    return std::make_unique<SdlInputService>(hub_);
  }

  int32_t CreateEvent(EventReceiver receiver) override {
    const int32_t handle = ++lastEvent_;
    receivers_[handle] = std::move(receiver);
    return handle;
  }

  Window& CreateMainWindow(const WindowLayout& layout) override {
    if (!window_) window_ = std::make_unique<SdlWindow>(layout);
    return *window_;
  }

  void DoEvents() override {
    if (stopRequested) EndProgram(0);
    int32_t allowanceMs = TakeSleepAllowance();
    // A pad's moves come through SDL's pump, not the X socket: with one
    // plugged in every yield pumps, and none sleeps past the 4 ms grid.
    const bool padOpen = pads_.AnyOpen();
    if (padOpen) allowanceMs = -1;
    PlayTestPad();
    const bool any = HandleQueued();
    // Pumping SDL reads the X socket even when it has nothing; pump only when
    // the display has something for us (waiting for it until the next wake
    // when nothing else is pending, rather than spin a core), and now and then
    // regardless.
    if (WaitForInput(!any, allowanceMs) || PumpOverdue() || padOpen) {
      SDL_PumpEvents();
      lastPump_ = SDL_GetTicks();
    }
    // The loops read the keys at their own moment in a pass, so a yield that
    // brought input keeps the next one short.
    if (HandleQueued() || any) LookAgainSoon();
    if (stopRequested) EndProgram(0);
    if (window_) window_->Refresh(SDL_GetTicks());

    int32_t signalled = 0;
    while (hub_.TakeSignalled(signalled)) {
      auto it = receivers_.find(signalled);
      if (it == receivers_.end()) continue;
      EventReceiver receiver = it->second;  // a copy: the handler may register anew
      receiver(signalled);
    }
  }

  // Handles what SDL already holds (pumped earlier, or pushed by another
  // thread) without pumping again.
  bool HandleQueued() {
    SDL_Event event;
    bool any = false;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
      Handle(event);
      any = true;
    }
    return any;
  }

  // The yield's rhythm. Without input it returns on a grid of kWakeEvery
  // (a pass that took long starts the grid anew), so the loops' tick
  // comparisons run at most that long after a timer's moment, and the thread
  // wakes a few hundred times a second instead of a thousand. A loop that
  // planned its wait (platform/wake_plan.h) is let sleep until its next timer
  // instead, unless the window has a drawing to finish. Input through X, or
  // an event another thread puts into SDL's queue, ends the wait at once.
  // True when X has events for SDL.
  bool WaitForInput(bool wait, int32_t allowanceMs) {
    const Clock::time_point now = Clock::now();
    if (allowanceMs >= 0 && !(window_ && window_->HasDrawingDue()))
      nextWake_ = now + std::chrono::milliseconds(allowanceMs);
    else if (nextWake_ > now + kWakeEvery)
      nextWake_ = now + kWakeEvery;  // a planned sleep that input cut short
    const Clock::duration left = wait && now < nextWake_ ? nextWake_ - now : Clock::duration::zero();
    const bool input = DisplayHasInput(left);
    const Clock::time_point after = Clock::now();
    if (after >= nextWake_) nextWake_ = after - nextWake_ < kWakeEvery ? nextWake_ + kWakeEvery : after + kWakeEvery;
    return input;
  }

  // True when X has events for SDL, waiting at most `timeout` for them or
  // for another thread's event. Without an X connection SDL is pumped on
  // every yield, with SDL's own wait (which looks at its queue every
  // millisecond) when idle.
  bool DisplayHasInput(Clock::duration timeout) {
    const int fd = DisplayConnection();
    if (fd < 0) {
      const auto ms = std::chrono::ceil<std::chrono::milliseconds>(timeout).count();
      if (ms > 0) SDL_WaitEventTimeout(nullptr, int(ms));
      return true;
    }
    // Events Xlib has already read (while drawing, say) leave the socket quiet.
    if (eventsQueued_(display_, QueuedAlready) > 0) return true;
    pollfd fds[2] = {{fd, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
    const nfds_t count = wakeFd_ >= 0 ? 2 : 1;
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(timeout).count();
    const timespec wait = {time_t(ns / 1000000000), long(ns % 1000000000)};
    waiting_.store(true);
    // An event pushed between the look at the queue above and the flag is
    // already there; one pushed after it rings the eventfd.
    const bool queued = timeout > Clock::duration::zero() && SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    const int ready = queued ? 0 : ::ppoll(fds, count, &wait, nullptr);
    waiting_.store(false);
    if (ready > 0 && (fds[1].revents & POLLIN)) TakePushedEvent();
    return ready > 0 && (fds[0].revents & POLLIN);
  }

  // SDL calls its event watches just before it adds the event to its queue,
  // on the pushing thread: the yield may wake before the event is there.
  // It waits for it a moment, so the event is handled by this yield.
  void TakePushedEvent() {
    eventfd_t count = 0;
    eventfd_read(wakeFd_, &count);
    const Clock::time_point giveUp = Clock::now() + kPushArrival;
    while (!SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) && Clock::now() < giveUp) sched_yield();
  }

  static int WakeOnPush(void* self, SDL_Event*) {
    auto* platform = static_cast<SdlPlatform*>(self);
    if (platform->waiting_.load()) eventfd_write(platform->wakeFd_, 1);
    return 1;
  }

  // Input comes only through X (or SDL's own queue); SDL still wants a pump
  // now and then for its housekeeping (keeping the screen saver off, say).
  bool PumpOverdue() const { return SDL_GetTicks() - lastPump_ >= kPumpAtLeastEveryMs; }

  // The X connection's descriptor, once the window exists; -1 elsewhere
  // (no window yet, or a video driver other than X11).
  int DisplayConnection() {
    if (displayFd_ != kUnknownFd || !window_) return displayFd_ == kUnknownFd ? -1 : displayFd_;
    displayFd_ = -1;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    // Waiting on the socket needs Xlib's count too; without it, pump always.
    eventsQueued_ = FindEventsQueued();
    if (eventsQueued_ && SDL_GetWindowWMInfo(window_->Sdl(), &info) && info.subsystem == SDL_SYSWM_X11) {
      display_ = info.info.x11.display;
      displayFd_ = ConnectionNumber(display_);
    }
    return displayFd_;
  }

  void MessageBox(const std::string& caption, const std::string& text) override {
    const std::string body = WithNewlines(text);
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), body.c_str());
    std::fflush(stderr);
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
    if (captured_) {  // the player needs the pointer to press OK
      SDL_SetRelativeMouseMode(SDL_FALSE);
      captured_ = false;
    }
    inModalBox = 1;
    // Without a display this fails at once; the line on stderr is the message.
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption.c_str(), body.c_str(),
                             window_ ? window_->Sdl() : nullptr);
    inModalBox = 0;
    UpdateCapture();
  }

  [[noreturn]] void EndProgram(int status) override {
    status = RunEndHook(status);
    try {
      ShutdownOpenAL();  // closes the output so its last samples are written
    } catch (...) {
    }
    std::fflush(nullptr);
    SDL_Quit();
    _exit(status);
  }

  uint32_t TickCount() override { return SDL_GetTicks(); }

  // The time of day, to the millisecond and in step with the tick counter:
  // read from the system clock once, then carried on by the ticks. Finer
  // digits add nothing to the random draws that mix it in, and a time of day
  // that moves with the ticks costs a session journal nothing.
  double SecondsSinceMidnight() override {
    constexpr int64_t kDayMs = 86400000;
    const int64_t ticks = SDL_GetTicks64();
    if (!midnightKnown_) {
      timespec now = {};
      clock_gettime(CLOCK_REALTIME, &now);
      tm local = {};
      localtime_r(&now.tv_sec, &local);
      const int64_t ms = (local.tm_hour * 3600LL + local.tm_min * 60LL + local.tm_sec) * 1000LL +
                         now.tv_nsec / 1000000;
      midnightTicks_ = ticks - ms;
      midnightKnown_ = true;
    }
    return double((ticks - midnightTicks_) % kDayMs) / 1000.0;
  }

  std::string ExecutableFolder() override { return OwnExecutableFolder(); }
  std::string ReadRecord() override { return ReadRecordFile(RecordFilePath()); }
  bool ReadGamepad(GamepadState& state) override {
    state = pads_.Read();
    return state.connected;
  }
  void Rumble(uint16_t strength, uint32_t ms) override { pads_.Rumble(strength, ms); }
  void WriteRecord(const std::string& text) override { WriteRecordFile(RecordFilePath(), text); }

 private:
  void Handle(const SDL_Event& event) {
    switch (event.type) {
      case SDL_QUIT:
        EndProgram(0);
      case SDL_WINDOWEVENT:
        if (window_ && event.window.windowID == window_->Handle()) HandleWindowEvent(event.window);
        return;
      default:
        if (pads_.Handle(event)) return;
        for (const MouseItem& item : MouseItemsFromEvent(event)) hub_.DeliverMouse(item);
        return;
    }
  }

  void HandleWindowEvent(const SDL_WindowEvent& event) {
    switch (event.event) {
      case SDL_WINDOWEVENT_CLOSE:
        EndProgram(0);
      case SDL_WINDOWEVENT_FOCUS_GAINED:
        hub_.SetFocus(true);
        break;
      case SDL_WINDOWEVENT_FOCUS_LOST:
        hub_.SetFocus(false);
        break;
      case SDL_WINDOWEVENT_SHOWN:
      case SDL_WINDOWEVENT_EXPOSED:
      case SDL_WINDOWEVENT_SIZE_CHANGED:
      case SDL_WINDOWEVENT_RESTORED:
        window_->Exposed();
        break;
      default:
        break;
    }
  }

  // Relative mode exactly while an exclusive mouse is acquired with focus:
  // the pointer then stays put and every count of movement arrives.
  void UpdateCapture() {
    const bool wanted = hub_.CaptureWanted() && inModalBox == 0;
    if (wanted == captured_) return;
    SDL_SetRelativeMouseMode(wanted ? SDL_TRUE : SDL_FALSE);
    captured_ = wanted;
  }

  InputHub hub_;
  SdlGamepads pads_;
  std::unique_ptr<SdlWindow> window_;
  std::map<int32_t, EventReceiver> receivers_;
  int32_t lastEvent_ = 0;
  static constexpr int kUnknownFd = -2;
  int displayFd_ = kUnknownFd;
  Display* display_ = nullptr;
  EventsQueuedFn eventsQueued_ = nullptr;
  static constexpr uint32_t kPumpAtLeastEveryMs = 250;
  uint32_t lastPump_ = 0;
  static constexpr Clock::duration kWakeEvery = std::chrono::milliseconds(4);
  static constexpr Clock::duration kPushArrival = std::chrono::milliseconds(1);
  Clock::time_point nextWake_ = Clock::now();
  int wakeFd_ = -1;
  std::atomic<bool> waiting_{false};  // the yield sleeps in ppoll
  bool captured_ = false;
  bool midnightKnown_ = false;
  int64_t midnightTicks_ = 0;  // the tick count at the last midnight before start
};

}  // namespace
}  // namespace platform::sdl

namespace {
constexpr const char* kNoDisplay =
    "quillmarsh: there is no graphical display (is DISPLAY set?); the game needs a window for its "
    "keys and mouse\n";
}  // namespace

std::unique_ptr<platform::Platform> CreateSdlPlatform() {
  // Our own handlers: SDL's would turn Ctrl-C into a quit event that only a
  // pumping loop sees.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  platform::sdl::FilterWakeupErrors();
  // The status window is drawn in software; without this SDL would still send
  // its pixels through OpenGL, which on a machine without a GPU (or under
  // Xvfb) loads Mesa's llvmpipe: some 80 MB, 16 threads and a slower start.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // The game is made for X11 (the yield waits on its socket). Asked for by
  // name, SDL tries no other driver when there is no display, and so loads no
  // library that prints a line of its own first (Wayland's client library
  // complains of XDG_RUNTIME_DIR). SDL_VIDEODRIVER still wins: the tests ask
  // for the dummy driver.
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') {
      std::fprintf(stderr, "%s", kNoDisplay);
    } else {
      std::fprintf(stderr, "quillmarsh: cannot open the display %s: %s\n", display, SDL_GetError());
    }
    return nullptr;
  }
  // Without a display SDL falls back to a window nobody can see or type into;
  // that is only wanted when asked for by name (the tests do).
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  if (driver && (asked == nullptr || *asked == '\0') &&
      (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
    std::fprintf(stderr, "%s", kNoDisplay);
    SDL_Quit();
    return nullptr;
  }
  platform::sdl::InstallStopHandlers();
  return std::make_unique<platform::sdl::SdlPlatform>();
}
