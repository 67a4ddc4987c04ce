// The recorded and replayed ways of running the game.
#include "shell/journal_session.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <exception>

#include "platform/comfort_platform.h"
#include "platform/journal/replay_platform.h"
#include "shell/dispatcher.h"
#include "shell/start_up.h"

namespace {

// Both name one file (by device and inode: links and other spellings too).
bool SameFile(const std::string& a, const std::string& b) {
  // An empty name is an option that was not given and matches nothing. A transcript that does not
  // exist yet fails its stat, so a new output file counts as different.
  struct stat sa {}, sb {};
  return !a.empty() && !b.empty() && stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 &&
         sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace

// The platform must be installed before this runs, since the error path already asks it to end the
// program. An exception from start-up and one from the menu are handled alike: one line on stderr,
// then status 1.
void RunGame() {
  try {
    InitGame();
    StartMenu();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quillmarsh: %s\n", e.what());
    platform::Current().EndProgram(1);
  }
  // Also reached when the menu returns without an error. The function is declared noreturn, so
  // this call must not come back.
  PumpUntilClosed();  // closing the window ends the program
}

// Checks only how the options combine; each single value was already checked when it was read. The
// first problem found is the one returned.
std::string JournalOptionsProblem(const Options& o) {
  if (!o.replay.empty() && !o.record.empty()) return "quillmarsh: --record and --replay cannot go together";
  if (o.replay.empty() && (o.realTime || !o.transcript.empty()))
    return "quillmarsh: --transcript and --real-time go with --replay";
  if (o.force && o.record.empty()) return "quillmarsh: --force goes with --record";
  return "";
}

int ReplaySession(const Options& options, const std::string& folder,
                  std::function<std::unique_ptr<platform::SoundDevice>()> openSound,
                  std::function<void()> closeSound, std::function<std::string()> tickFile) {
  const auto started = std::chrono::steady_clock::now();
  // Declared ahead of the callbacks, which hold it by reference, and filled only once the journal
  // has been opened.
  std::unique_ptr<journal::ReplayPlatform> replay;
  // In real time the player's volume goes on the real device as the comforts
  // put it there: their sound alone, over the device the replay opens.
  std::unique_ptr<platform::ComfortPlatform> volume;
  journal::ReplaySettings settings;
  settings.folder = folder;
  settings.realTime = options.realTime;
  // `volume` is still null here and is looked up when the lambda runs, so the device may be asked
  // for only after `volume` is made below. The test of `openSound` has to come before it is moved
  // into the comforts.
  if (openSound) settings.openSound = [&volume] { return volume->CreateSoundDevice(); };
  // Steps in the journal's first pass come before there is a device: the
  // volume starts at them.
  journal::VolumeSteps firstSteps;
  settings.setVolumes = [&volume, &firstSteps](journal::VolumeSteps steps) {
    if (volume) {
      volume->SetVolumeSteps(steps.master, steps.music);
    } else {
      // Each call overwrites the last, so only the newest steps are left when `volume` is made.
      firstSteps = steps;
    }
  };
  // Ends the process: sound closed, transcript written, result reported, then out. It reads
  // `replay`, `options` and `started` by reference, which works because RunGame never returns and
  // the locals of ReplaySession stay alive.
  settings.exit = [&](int status) {
    if (closeSound) closeSound();
    if (!options.transcript.empty()) {
      std::FILE* out = std::fopen(options.transcript.c_str(), "w");
      const std::string& text = replay->transcript().Text();
      // The result of fclose counts too, because buffered text may fail to reach the disk only
      // then. A failure turns status 0 into 1 but leaves any other status, such as that of a
      // divergence, as it was.
      if (!out || std::fwrite(text.data(), 1, text.size(), out) != text.size() || std::fclose(out) != 0) {
        std::fprintf(stderr, "quillmarsh: cannot write the transcript %s\n", options.transcript.c_str());
        if (status == 0) status = 1;
      }
    }
    if (replay->diverged()) {
      std::fprintf(stderr, "quillmarsh: %s\n", replay->divergence().c_str());
    } else {
      const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
      const auto& s = replay->summary();
      // Ticks are milliseconds: from 1000 to 61000 is 60.0 s of play, and done in 2 s of wall time
      // that is reported as 30 times real time.
      const double played = (s.lastTick - s.firstTick) / 1000.0;
      std::string end = "the recorded run ended with status " + std::to_string(s.endStatus);
      if (s.cutShort) end = "the journal ends there, cut short: the rest of the run was not recorded";
      std::fprintf(stderr, "quillmarsh: replayed %llu passes, %.1f s of play in %.2f s (%.0f times real time); %s\n",
                   static_cast<unsigned long long>(replay->passes()), played, wall,
                   wall > 0 ? played / wall : 0.0, end.c_str());
    }
    // _exit neither flushes stdio nor runs destructors, so buffered output has to be pushed out
    // first.
    std::fflush(nullptr);
    _exit(status);
  };
  // Writing the transcript opens its file with "w", which would empty the journal, so this is
  // refused before anything is opened.
  if (SameFile(options.transcript, options.replay)) {
    std::fprintf(stderr, "quillmarsh: the transcript %s is the journal being replayed; name another file\n",
                 options.transcript.c_str());
    return journal::kBadJournalStatus;
  }
  try {
    replay = std::make_unique<journal::ReplayPlatform>(options.replay, settings);
  } catch (const journal::BadJournal& e) {
    std::fprintf(stderr, "quillmarsh: cannot replay %s: %s\n", options.replay.c_str(), e.what());
    return journal::kBadJournalStatus;
  }
  // Only a warning: the replay goes on, and a real difference shows up as a divergence.
  if (replay->summary().header.gameVersion != GameVersion())
    std::fprintf(stderr, "quillmarsh: %s was recorded by version %s of the game, this is %s; the replay may differ\n",
                 options.replay.c_str(), replay->summary().header.gameVersion.c_str(), GameVersion());
  // Built after the replay because the starting volume comes from the journal's first steps, not
  // from this run's options.
  platform::ComfortSettings comforts;
  comforts.openSoundDevice = std::move(openSound);
  comforts.tickFile = std::move(tickFile);
  comforts.masterStep = firstSteps.master;
  comforts.musicStep = firstSteps.music;
  volume = std::make_unique<platform::ComfortPlatform>(*replay, comforts);
  // The game runs on the replay itself; `volume` only stands between the replay and the real sound
  // device.
  platform::Install(replay.get());
  RunGame();
}
