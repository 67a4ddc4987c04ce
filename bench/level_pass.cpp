// One pass of the zombie level loop with the yield taken out: the real
// OpenAL output (null or wave backend), no window or input, a yield that
// returns at once. Each pass is timed from the end of one yield to the start
// of the next; first with the zombies asleep (the opening grace of the first
// level), then with them awake. With --record FILE the game runs on the
// journal's recording platform over the same one, which shows what
// recording costs a pass.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "game/game_flow.h"
#include "headless_platform.h"
#include "platform/journal/recording_platform.h"
#include "shell/dispatcher.h"
#include "shell/game_state.h"
#include "shell/start_up.h"
#include "stats.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr size_t kAsleepPasses = 200000;
constexpr double kAwakeSeconds = 1.0;
constexpr int32_t kLongAgoMs = 40000;  // past the voices cue's wait

double Micros(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

}  // namespace

int main(int argc, char** argv) {
  setenv("ALSOFT_DRIVERS", "null", 0);
  HeadlessPlatform headless(platform::OwnExecutableFolder());
  std::unique_ptr<journal::RecordingPlatform> recorder;
  const bool recording = argc == 3 && std::string(argv[1]) == "--record";
  if (recording) recorder = std::make_unique<journal::RecordingPlatform>(headless, argv[2], "bench");
  platform::Install(recording ? static_cast<platform::Platform*>(recorder.get()) : &headless);

  std::vector<double> asleep, awake;
  asleep.reserve(kAsleepPasses);
  awake.reserve(2000000);
  Clock::time_point lastYieldEnd{};
  Clock::time_point awakeSince{};
  bool woken = false;

  headless.onYield = [&] {
    const Clock::time_point now = Clock::now();
    if (LevelActive == kTrue && lastYieldEnd != Clock::time_point{}) {
      const double us = Micros(now - lastYieldEnd);
      if (!woken) {
        asleep.push_back(us);
        if (asleep.size() == kAsleepPasses) {
          // Wake the zombies now instead of after the level's opening wait.
          VoicesCueFrom = int32_t(headless.TickCount()) - kLongAgoMs;
          woken = true;
          awakeSince = now;
        }
      } else if (ZombiesActive == kTrue) {
        awake.push_back(us);
        if (std::chrono::duration<double>(now - awakeSince).count() > kAwakeSeconds) {
          PrintSummary(recording ? "level_pass_asleep_recorded" : "level_pass_asleep", asleep, "us");
          PrintSummary(recording ? "level_pass_awake_recorded" : "level_pass_awake", awake, "us");
          if (recorder)
            std::printf("level_pass_journal bytes=%llu passes=%llu\n",
                        static_cast<unsigned long long>(recorder->BytesWritten()),
                        static_cast<unsigned long long>(recorder->Passes()));
          platform::Current().EndProgram(0);
        }
      }
      PlayerHealth = 100;  // the awake zombie must not end the level mid-run
    }
    lastYieldEnd = Clock::now();
  };

  InitGame();
  GenerateMap();
  LevelNumber = 1;
  LevelKind = 0;
  RunDispatcher(Place::Level);
  std::fprintf(stderr, "level_pass: the level ended before the measurement was done\n");
  return 1;
}
