// One scripted session of the real game on the fake platform, with the
// generated pack: the menu, a zombie level with the zombie held at chosen
// distances and directions, the locator, C pressed at several spots, shots
// that hit and kill, and the boss level. Every sound call the game makes is
// recorded with its tick, and the stretches to listen to are named.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fake/fake_platform.h"

namespace mixcheck {

// The cues the mix check listens for, each a set of the pack's files.
enum class Cue {
  kMenuWords,
  kWalkingLoop,
  kZombieCalls,
  kLocator,
  kAmmoHum,
  kHitCry,
  kDeathCry,
  kSpokenWords,  // what C says: numbers and compass words
  kBossCall,
  kBossStrike,
  kBossHitCry,
};
inline constexpr int kCueCount = 11;
const char* CueName(Cue cue);
// The cue a file belongs to, or false for the rest of the mix.
bool CueOf(const std::string& file, Cue& cue);

// A stretch of the session in which one cue is judged against the rest.
struct Listening {
  std::string scene;    // "zombie 20 cells behind", "shot that kills, 8 cells"
  std::string picture;  // the scenes drawn together share this name
  Cue cue;
  uint32_t from = 0, to = 0;  // ticks
  std::string file;           // the instance's file, for one-shots
};

struct Session {
  std::vector<fake::SoundCall> calls;
  uint32_t start = 0, end = 0;  // ticks of the first and last rendered moment
  std::vector<Listening> listenings;
};

// Distances at which the zombie is held, in cells, and the three directions.
inline constexpr int kZombieDistances[] = {40, 20, 10, 3};
enum class Direction { kFront, kBeside, kBehind };
const char* DirectionName(Direction d);

Session PlaySession(const std::string& packDir);

}  // namespace mixcheck
