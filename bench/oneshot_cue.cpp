// One-shot cues: PlaySound of a file played before (its decoded sound is
// cached) against the first PlaySound of a file (read and decoded). The
// uncached case plays distinct copies of the same recording, so every
// iteration is a first play of the same amount of sound.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "audio/playback.h"
#include "headless_platform.h"
#include "shell/start_up.h"

namespace fs = std::filesystem;

namespace {

constexpr int kCopies = 400;
constexpr char kCue[] = "sounds/get_ammo.wav";
std::vector<std::string> copies;

// A pack folder of links to the real pack, plus the numbered copies.
std::string MakeFolder(const std::string& pack) {
  const fs::path root = fs::temp_directory_path() / ("quillmarsh-oneshot-" + std::to_string(getpid()));
  fs::remove_all(root);
  fs::create_directories(root / "sounds");
  fs::create_directory_symlink(fs::path(pack) / "music", root / "music");
  fs::create_directory_symlink(fs::path(pack) / "menu", root / "menu");
  for (const auto& entry : fs::directory_iterator(fs::path(pack) / "sounds")) {
    const fs::path link = root / "sounds" / entry.path().filename();
    if (entry.is_directory())
      fs::create_directory_symlink(entry.path(), link);
    else
      fs::create_symlink(entry.path(), link);
  }
  for (int i = 0; i < kCopies; ++i) {
    char name[64];
    std::snprintf(name, sizeof name, "sounds/bench_cue_%04d.wav", i);
    fs::copy_file(fs::path(pack) / kCue, root / name);
    copies.push_back(name);
  }
  return root.string();
}

void BM_OneShotUncached(benchmark::State& state) {
  size_t next = 0;
  for (auto _ : state) PlaySound(copies[next++ % copies.size()], 0);
}
BENCHMARK(BM_OneShotUncached)->Iterations(kCopies)->Unit(benchmark::kMicrosecond);

void BM_OneShotCached(benchmark::State& state) {
  PlaySound(kCue, 0);
  for (auto _ : state) PlaySound(kCue, 0);
}
BENCHMARK(BM_OneShotCached)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("ALSOFT_DRIVERS", "null", 0);
  const std::string folder = MakeFolder(platform::OwnExecutableFolder());
  HeadlessPlatform headless(folder);
  platform::Install(&headless);
  InitGame();  // the device and the whole sound table, as the game has them

  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  fs::remove_all(folder);
  headless.EndProgram(0);
}
