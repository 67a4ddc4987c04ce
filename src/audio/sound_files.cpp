// The list of every recording the game can read, built from the names the
// code plays, for sound packs and their checks.
#include <algorithm>
#include <cctype>

#include "audio/sound_files.h"

namespace {

std::string Lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::vector<std::string> BuildList() {
  using namespace SoundFile;
  std::vector<std::string> names;
  auto add = [&](const std::string& name) { names.push_back(name); };
  auto family = [&](const char* prefix, int count) {
    for (int n = 1; n <= count; ++n) add(Family(prefix, n));
  };

  // The table, in loading order, then the menu music.
  add(Locator);
  family(WalkPrefix, kFootstepCount);
  add(ShotgunFire);
  add(AmmoBox);
  add(Respawn);
  add(Horse);
  add(RainLoop);
  add(Voices);
  family(ThunderPrefix, kThunderCount);
  add(MusicAmbience);
  add(MusicAction);
  add(ZombieWalk);
  add(ZombieDeath);
  family(HowlPrefix, kHowlCount);
  family(ZombieHitPrefix, kZombieHitCount);
  family(ZombieVocalPrefix, kZombieVocalCount);
  add(BossAttack);
  add(BossAppear);
  add(BossDisappear);
  add(BossDeath);
  family(BossInjuredPrefix, kBossInjuredCount);
  add(SoundFile::MenuMusic);
  family(MudPrefix, kFootstepCount);

  // One-shot cues.
  for (const char* cue : {GetAmmo, NoAmmo, ReloadAmmo, LocatorOn, LocatorOff, Turn180,
                          ShotgunEmpty, HitSide, Hurt, PlayerHit, PlayerDeath, ZombieLevel,
                          BossLevel})
    add(cue);
  family(ShotgunShellPrefix, kShotgunShellCount);

  // The announcer: 1 to 19 as their own recordings, then the tens.
  for (int n = 1; n <= 19; ++n) add(Alphanumeric(std::to_string(n)));
  for (int t = 2; t <= 9; ++t) add(Alphanumeric(std::to_string(t) + "0"));
  for (const char* word : {Hundred, Thousand, Million, Zero, Delimiter, North, East, South, West})
    add(word);

  // The menu.
  for (const char* prompt : {MenuStartPrompt, MenuStartItem, MenuExitItem, MenuExiting,
                             MenuGameOver})
    add(prompt);

  // One file per name ignoring letter case: names that differ only in case
  // reach the same recording, and the first spelling is the pack's.
  std::vector<std::string> unique;
  std::vector<std::string> seen;
  for (const auto& name : names) {
    const std::string key = Lower(name);
    if (std::find(seen.begin(), seen.end(), key) != seen.end()) continue;
    seen.push_back(key);
    unique.push_back(name);
  }
  return unique;
}

}  // namespace

const std::vector<std::string>& GameSoundFiles() {
  static const std::vector<std::string> files = BuildList();
  return files;
}
