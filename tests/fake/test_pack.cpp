// The tests' sound packs: every file the game reads, written as silent WAV
// files of chosen lengths into a temporary folder.
#include "fake/test_pack.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "platform/wav_file.h"

namespace fake {

// Writes a folder of silent WAV files and runs game code on a fake platform that reads them. The
// name list drives the pack writer, which picks a length for each name and hands it to the WAV
// writer. The fixture relies on member order: the folder must exist before the platform is built
// on its path, and the pack is written before the platform is installed. Tests then run code under
// a virtual deadline and read back the ticks of logged plays.
const std::vector<std::string>& AllPackFiles() {
  // Built by the lambda on the first call; later calls return a reference to the same list.
  static const std::vector<std::string> files = [] {
    std::vector<std::string> f;
    auto add = [&](const std::string& name) { f.push_back(name); };
    for (const char* s :
         {"locator", "shotgun_fire", "ammobox", "respawn", "horseq", "rainloop", "voices", "zwalk",
          "Zombie_death", "mon_attack", "mon_appear", "mon_disappear", "boss_death", "get_ammo",
          "no_ammo", "reload_ammo", "locator_on", "locator_off", "turn180", "shotgun_empty",
          "hitside", "hurt", "player_hit", "player_death", "zombie_level", "boss_level", "north",
          "east", "south", "west"})
      add(std::string("sounds/") + s + ".wav");
    for (int i = 1; i <= 4; ++i) {
      add("sounds/walk0" + std::to_string(i) + ".wav");
      add("sounds/mud0" + std::to_string(i) + ".wav");
      add("sounds/howl0" + std::to_string(i) + ".wav");
    }
    for (int i = 1; i <= 3; ++i) {
      add("sounds/thunder0" + std::to_string(i) + ".wav");
      add("sounds/shotgun_shell" + std::to_string(i) + ".wav");
    }
    for (int i = 1; i <= 2; ++i) {
      add("sounds/Zombie_hit0" + std::to_string(i) + ".wav");
      add("sounds/vocal0" + std::to_string(i) + ".wav");
      add("sounds/boss_injured0" + std::to_string(i) + ".wav");
    }
    for (int i = 1; i <= 19; ++i) add("sounds/alphanumerics/" + std::to_string(i) + ".wav");
    // The appended "0" turns 2 to 9 into 20.wav to 90.wav, following 1 to 19 above.
    for (int t = 2; t <= 9; ++t) add("sounds/alphanumerics/" + std::to_string(t) + "0.wav");
    for (const char* w : {"hundred", "thousand", "million", "zero", "delimiter"})
      add(std::string("sounds/alphanumerics/") + w + ".wav");
    for (const char* m : {"ambience", "action", "menu"}) add(std::string("music/") + m + ".wav");
    for (const char* m : {"mnuStartDemo", "mnuexitdemo", "mnuExiting", "mnuGameOver"})
      add(std::string("menu/") + m + ".wav");
    return f;
  }();
  return files;
}

TempFolder::TempFolder() {
  const char* base = std::getenv("TMPDIR");
  // An unset or empty TMPDIR falls back to /tmp. mkdtemp replaces the six X characters in place,
  // so the string must be writable.
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/quillmarsh-test-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempFolder::~TempFolder() {
  // With an error code, a failed removal does not throw out of the destructor, which would end the
  // process.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

void WriteSilentWav(const std::string& path, uint32_t durationMs, int channels) {
  platform::PcmSound pcm;
  pcm.channels = channels;
  pcm.sampleRate = 8000;
  // At 8000 Hz a millisecond is 8 samples per channel: 200 ms gives 1600 zeros in mono, 3200 in
  // stereo.
  pcm.samples.assign(size_t(durationMs) * 8 * channels, 0);
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  platform::SaveWavFile(path, pcm);
}

void WritePack(const std::string& folder, const std::map<std::string, uint32_t>& durations) {
  static const std::vector<std::string> loops = {
      "sounds/locator.wav", "sounds/ammobox.wav", "sounds/rainloop.wav", "sounds/zwalk.wav",
      "music/ambience.wav", "music/action.wav",   "music/menu.wav"};
  for (const auto& name : AllPackFiles()) {
    uint32_t ms = 200;
    if (std::find(loops.begin(), loops.end(), name) != loops.end()) ms = 1000;
    // Looked up last, so a given length also overrides the 1000 ms of a loop. A name outside the
    // pack list is ignored.
    if (auto it = durations.find(name); it != durations.end()) ms = it->second;
    WriteSilentWav(folder + "/" + name, ms);
  }
}

GameTest::GameTest()
    : platformOwner(std::make_unique<FakePlatform>(folder.path())), p(*platformOwner) {
  WritePack(folder.path());
  platform::Install(&p);
}

// Uninstalls before the members are destroyed, so the installed pointer never outlives the fake
// platform.
GameTest::~GameTest() { platform::Install(nullptr); }

bool GameTest::RunFor(uint32_t untilMs, const std::function<void()>& body) {
  // An absolute tick of the virtual clock, not a duration from now.
  p.deadline = untilMs;
  try {
    body();
  } catch (const TimeUp&) {
    // Running out of time gives false, just as a normal return of the body does; other exceptions
    // pass through to the test.
    return false;
  } catch (const fake::ProgramEnded&) {
    return true;
  }
  return false;
}

std::vector<uint32_t> GameTest::PlayTicks(const std::string& file) const {
  std::vector<uint32_t> ticks;
  for (const auto& c : p.CallsOf("play", file)) ticks.push_back(c.tick);
  return ticks;
}

}  // namespace fake
