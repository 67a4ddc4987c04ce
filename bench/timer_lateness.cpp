// How late the game's timers fire: the real SDL platform on an X display and
// the real output (InitGame), then a loop shaped like a level's: the loops'
// yield between passes (with its wake plan), then the loops' timer test (Due:
// "elapsed > interval", restarted from the tick they fired at) for eight
// timers of random intervals. Each firing is
// timed against the moment SDL's tick counter made it due, so the figure is
// what the yield adds, tick rounding excluded. Also prints the passes per
// second and the loop thread's CPU.
#include <SDL.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <random>
#include <vector>

#include "platform/sdl/sdl_platform.h"
#include "platform/wake_plan.h"
#include "shell/game_state.h"
#include "shell/start_up.h"
#include "stats.h"

namespace {

constexpr double kSeconds = 10.0;
constexpr int kTimers = 8;

// SDL_GetTicks on Linux: whole seconds since SDL's start times 1000, plus the
// nanosecond difference truncated to milliseconds (so in part of every
// second the count runs one ahead of plain rounding down). Knowing SDL's
// start instant gives the exact moment each tick value begins.
class TickModel {
 public:
  // SDL's start: the latest "counter - ticks" seen at a tick change, over a
  // second's worth of changes (the part where the count runs ahead gives
  // values one millisecond lower).
  void Calibrate() {
    int64_t best = INT64_MIN;
    const uint32_t until = SDL_GetTicks() + 1100;
    while (SDL_GetTicks() < until) {
      const uint32_t from = SDL_GetTicks();
      uint32_t k = from;
      int64_t at = 0;
      while (k == from) {
        at = int64_t(SDL_GetPerformanceCounter());
        k = SDL_GetTicks();
      }
      best = std::max(best, at - int64_t(k) * 1000000);
      SDL_Delay(7);
    }
    start_ = best;
  }

  int64_t TicksAt(int64_t ns) const {
    const int64_t sec = ns / 1000000000 - start_ / 1000000000;
    const int64_t nsec = ns % 1000000000 - start_ % 1000000000;
    return sec * 1000 + nsec / 1000000;
  }

  // The first instant at which the count reads `tick` or more.
  int64_t Begins(int64_t tick) const {
    int64_t lo = start_ + (tick - 2) * 1000000, hi = start_ + (tick + 1) * 1000000;
    while (hi - lo > 1) {
      const int64_t mid = lo + (hi - lo) / 2;
      (TicksAt(mid) >= tick ? hi : lo) = mid;
    }
    return hi;
  }

  // Readings that disagree with the model (should be none).
  int Check(int samples) const {
    int wrong = 0;
    for (int i = 0; i < samples; ++i) {
      const int64_t before = int64_t(SDL_GetPerformanceCounter());
      const int64_t k = SDL_GetTicks();
      const int64_t after = int64_t(SDL_GetPerformanceCounter());
      if ((k & 0xFFFFFFFF) < (TicksAt(before) & 0xFFFFFFFF) || (k & 0xFFFFFFFF) > (TicksAt(after) & 0xFFFFFFFF)) ++wrong;
    }
    return wrong;
  }

 private:
  int64_t start_ = 0;
};

double ThreadCpuSeconds() {
  rusage u = {};
  getrusage(RUSAGE_THREAD, &u);
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

}  // namespace

int main() {
  std::unique_ptr<platform::Platform> real = CreateSdlPlatform();
  if (!real) return 1;
  platform::Install(real.get());
  InitGame();  // the window, the output and the input devices, as the game has them
  platform::Platform& p = *real;
  for (int i = 0; i < 50; ++i) p.DoEvents();  // the window's first events

  TickModel ticks;
  ticks.Calibrate();

  std::mt19937 random(2024);
  std::uniform_int_distribution<int32_t> interval(5, 100);
  struct Timer {
    uint32_t from;
    int32_t interval;
  };
  std::vector<Timer> timers;
  const uint32_t now0 = p.TickCount();
  for (int i = 0; i < kTimers; ++i) timers.push_back({now0, interval(random)});

  std::vector<double> lateMs;
  lateMs.reserve(4096);
  uint64_t passes = 0;
  const double cpu0 = ThreadCpuSeconds();
  const auto wall0 = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() - wall0 < std::chrono::duration<double>(kSeconds)) {
    platform::YieldBetweenPasses();
    ++passes;
    const uint32_t now = p.TickCount();
    const int64_t seen = int64_t(SDL_GetPerformanceCounter());
    for (Timer& t : timers) {
      if (!Due(int32_t(t.from), t.interval)) continue;
      // Due when the count first read from + interval + 1; the count wraps
      // only after 49 days, far beyond this run.
      const int64_t due = ticks.Begins(int64_t(t.from) + t.interval + 1);
      lateMs.push_back(double(seen - due) / 1e6);
      t.from = now;
      t.interval = interval(random);
    }
  }
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
  const double cpu = ThreadCpuSeconds() - cpu0;

  PrintSummary("timer_lateness", lateMs, "ms");
  std::printf("timer_loop passes_per_s=%.0f thread_cpu_pct=%.2f model_errors=%d\n", double(passes) / wall,
              100.0 * cpu / wall, ticks.Check(200000));
  std::fflush(stdout);
  p.EndProgram(0);
}
