// Every recording the game reads, relative to the program's folder: one row
// per file in kSounds (how it is made into a buffer, when it is loaded,
// whether it loops, which numbered family it belongs to). The row drives the
// loading of the table (LoadSounds), the families' sizes, the list a sound
// pack must hold (GameSoundFiles) and the pack generator's list of what to
// make. Code that plays a file by name names it through the constants here.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace SoundFile {

// ---- the preloaded table ----
inline constexpr char Locator[] = "sounds/locator.wav";
inline constexpr char ShotgunFire[] = "sounds/shotgun_fire.wav";
inline constexpr char AmmoBox[] = "sounds/ammobox.wav";
inline constexpr char Respawn[] = "sounds/respawn.wav";  // also played as a one-shot cue
inline constexpr char Horse[] = "sounds/horseq.wav";
inline constexpr char RainLoop[] = "sounds/rainloop.wav";
inline constexpr char Voices[] = "sounds/voices.wav";  // also played as a one-shot cue
inline constexpr char MusicAmbience[] = "music/ambience.wav";
inline constexpr char MusicAction[] = "music/action.wav";
inline constexpr char ZombieWalk[] = "sounds/zwalk.wav";
inline constexpr char ZombieDeath[] = "sounds/Zombie_death.wav";
inline constexpr char BossAttack[] = "sounds/mon_attack.wav";
inline constexpr char BossAppear[] = "sounds/mon_appear.wav";
inline constexpr char BossDisappear[] = "sounds/mon_disappear.wav";
inline constexpr char BossDeath[] = "sounds/boss_death.wav";
inline constexpr char MenuMusic[] = "music/menu.wav";

// ---- one-shot cues ----
inline constexpr char GetAmmo[] = "sounds/get_ammo.wav";
inline constexpr char NoAmmo[] = "sounds/no_ammo.wav";
inline constexpr char ReloadAmmo[] = "sounds/reload_ammo.wav";
inline constexpr char LocatorOn[] = "sounds/locator_on.wav";
inline constexpr char LocatorOff[] = "sounds/locator_off.wav";
inline constexpr char Turn180[] = "sounds/turn180.wav";
inline constexpr char ShotgunEmpty[] = "sounds/shotgun_empty.wav";
inline constexpr char HitSide[] = "sounds/hitside.wav";
inline constexpr char Hurt[] = "sounds/hurt.wav";
inline constexpr char PlayerHit[] = "sounds/player_hit.wav";
inline constexpr char PlayerDeath[] = "sounds/player_death.wav";
inline constexpr char ZombieLevel[] = "sounds/zombie_level.wav";
inline constexpr char BossLevel[] = "sounds/boss_level.wav";

// ---- the spoken menu ----
// The opening prompt and the first item's prompt differ only in letter case
// and reach the same recording (SoundFilePath matches case-insensitively).
inline constexpr char MenuStartPrompt[] = "menu/mnuStartDemo.wav";
inline constexpr char MenuStartItem[] = "menu/mnustartdemo.wav";
inline constexpr char MenuExitItem[] = "menu/mnuexitdemo.wav";
inline constexpr char MenuExiting[] = "menu/mnuExiting.wav";
inline constexpr char MenuGameOver[] = "menu/mnuGameOver.wav";

// ---- the announcer ----
inline constexpr char AlphanumericsFolder[] = "sounds/alphanumerics/";
inline constexpr char Hundred[] = "sounds/alphanumerics/hundred.wav";
inline constexpr char Thousand[] = "sounds/alphanumerics/thousand.wav";
inline constexpr char Million[] = "sounds/alphanumerics/million.wav";
inline constexpr char Zero[] = "sounds/alphanumerics/zero.wav";
inline constexpr char Delimiter[] = "sounds/alphanumerics/delimiter.wav";
inline constexpr char North[] = "sounds/north.wav";
inline constexpr char East[] = "sounds/east.wav";
inline constexpr char South[] = "sounds/south.wav";
inline constexpr char West[] = "sounds/west.wav";

// A spoken number's recording by its digits as written: "7", "12", "40".
inline std::string Alphanumeric(const std::string& digits) {
  return AlphanumericsFolder + digits + ".wav";
}

// ---- the tour and the spoken help: their words' recordings (audio/learn_files.h) ----
inline constexpr char LearnFolder[] = "sounds/learn/";

// How a file becomes a buffer.
enum class Kind : uint8_t {
  Plain,           // unplaced (CreateSoundBuffer, or a one-shot cue)
  Positional,      // 3D (CreateSoundBuffer3D)
  WidePositional,  // 3D, heard fully over a wider circle (CreateSoundBuffer3D44k)
};
// When it is loaded.
enum class Load : uint8_t {
  AtStart,   // into the sound table by LoadSounds, in the rows' order
  WithMenu,  // when the menu first starts
  OnDemand,  // from its file each time it is wanted (cues, words, the mud)
};
// The numbered families, whose members are told apart by their index.
enum class Family : uint8_t {
  None,
  Walk,          // footsteps on ground: FootstepSounds
  Mud,           // footsteps in mud, loaded over FootstepSounds
  AmmoBox,       // 0 the beacon, 1 a box's return: each of AmmoBoxes has both
  Thunder,       // ThunderSounds
  Music,         // MusicSounds, indexed by MusicTrack
  Howl,          // ZombieHowlSounds
  ZombieHit,     // ZombieHitSounds
  ZombieVocal,   // ZombieVocalSounds
  BossInjured,   // BossInjuredSounds
  ShotgunShell,  // the shell cues
};

struct Row {
  const char* file;
  Kind kind;
  Load load;
  bool looped;  // played looped (its recording must join up)
  Family family = Family::None;
  uint8_t index = 0;  // which of its family, from 0
};

inline constexpr bool kLooped = true, kOnce = false;

// Preloaded rows in loading order (an ammo box's two are loaded box by box),
// then everything loaded on demand.
inline constexpr Row kSounds[] = {
    {Locator, Kind::Positional, Load::AtStart, kLooped},
    {"sounds/walk01.wav", Kind::Plain, Load::AtStart, kOnce, Family::Walk, 0},
    {"sounds/walk02.wav", Kind::Plain, Load::AtStart, kOnce, Family::Walk, 1},
    {"sounds/walk03.wav", Kind::Plain, Load::AtStart, kOnce, Family::Walk, 2},
    {"sounds/walk04.wav", Kind::Plain, Load::AtStart, kOnce, Family::Walk, 3},
    {ShotgunFire, Kind::Plain, Load::AtStart, kOnce},
    {SoundFile::AmmoBox, Kind::Positional, Load::AtStart, kLooped, Family::AmmoBox, 0},
    {Respawn, Kind::Positional, Load::AtStart, kOnce, Family::AmmoBox, 1},
    {Horse, Kind::Positional, Load::AtStart, kOnce},
    {RainLoop, Kind::Plain, Load::AtStart, kLooped},
    {Voices, Kind::Plain, Load::AtStart, kOnce},
    {"sounds/thunder01.wav", Kind::Positional, Load::AtStart, kOnce, Family::Thunder, 0},
    {"sounds/thunder02.wav", Kind::Positional, Load::AtStart, kOnce, Family::Thunder, 1},
    {"sounds/thunder03.wav", Kind::Positional, Load::AtStart, kOnce, Family::Thunder, 2},
    {MusicAmbience, Kind::Positional, Load::AtStart, kLooped, Family::Music, 0},
    {MusicAction, Kind::Positional, Load::AtStart, kLooped, Family::Music, 1},
    {ZombieWalk, Kind::Positional, Load::AtStart, kLooped},
    {ZombieDeath, Kind::Positional, Load::AtStart, kOnce},
    {"sounds/howl01.wav", Kind::Positional, Load::AtStart, kOnce, Family::Howl, 0},
    {"sounds/howl02.wav", Kind::Positional, Load::AtStart, kOnce, Family::Howl, 1},
    {"sounds/howl03.wav", Kind::Positional, Load::AtStart, kOnce, Family::Howl, 2},
    {"sounds/howl04.wav", Kind::Positional, Load::AtStart, kOnce, Family::Howl, 3},
    {"sounds/Zombie_hit01.wav", Kind::Positional, Load::AtStart, kOnce, Family::ZombieHit, 0},
    {"sounds/vocal01.wav", Kind::Positional, Load::AtStart, kOnce, Family::ZombieVocal, 0},
    {"sounds/Zombie_hit02.wav", Kind::Positional, Load::AtStart, kOnce, Family::ZombieHit, 1},
    {"sounds/vocal02.wav", Kind::Positional, Load::AtStart, kOnce, Family::ZombieVocal, 1},
    {BossAttack, Kind::Positional, Load::AtStart, kOnce},
    {BossAppear, Kind::Positional, Load::AtStart, kOnce},
    {BossDisappear, Kind::Positional, Load::AtStart, kOnce},
    {BossDeath, Kind::Positional, Load::AtStart, kOnce},
    {"sounds/boss_injured01.wav", Kind::Positional, Load::AtStart, kOnce, Family::BossInjured, 0},
    {"sounds/boss_injured02.wav", Kind::Positional, Load::AtStart, kOnce, Family::BossInjured, 1},
    {SoundFile::MenuMusic, Kind::WidePositional, Load::WithMenu, kLooped},

    {"sounds/mud01.wav", Kind::Plain, Load::OnDemand, kOnce, Family::Mud, 0},
    {"sounds/mud02.wav", Kind::Plain, Load::OnDemand, kOnce, Family::Mud, 1},
    {"sounds/mud03.wav", Kind::Plain, Load::OnDemand, kOnce, Family::Mud, 2},
    {"sounds/mud04.wav", Kind::Plain, Load::OnDemand, kOnce, Family::Mud, 3},
    {GetAmmo, Kind::Plain, Load::OnDemand, kOnce},
    {NoAmmo, Kind::Plain, Load::OnDemand, kOnce},
    {ReloadAmmo, Kind::Plain, Load::OnDemand, kOnce},
    {LocatorOn, Kind::Plain, Load::OnDemand, kOnce},
    {LocatorOff, Kind::Plain, Load::OnDemand, kOnce},
    {Turn180, Kind::Plain, Load::OnDemand, kOnce},
    {ShotgunEmpty, Kind::Plain, Load::OnDemand, kOnce},
    {HitSide, Kind::Plain, Load::OnDemand, kOnce},
    {Hurt, Kind::Plain, Load::OnDemand, kOnce},
    {PlayerHit, Kind::Plain, Load::OnDemand, kOnce},
    {PlayerDeath, Kind::Plain, Load::OnDemand, kOnce},
    {ZombieLevel, Kind::Plain, Load::OnDemand, kOnce},
    {BossLevel, Kind::Plain, Load::OnDemand, kOnce},
    {"sounds/shotgun_shell1.wav", Kind::Plain, Load::OnDemand, kOnce, Family::ShotgunShell, 0},
    {"sounds/shotgun_shell2.wav", Kind::Plain, Load::OnDemand, kOnce, Family::ShotgunShell, 1},
    {"sounds/shotgun_shell3.wav", Kind::Plain, Load::OnDemand, kOnce, Family::ShotgunShell, 2},

    // The announcer: 1 to 19 as their own recordings, then the tens.
    {"sounds/alphanumerics/1.wav", Kind::Plain, Load::OnDemand, kOnce},
    {"sounds/alphanumerics/2.wav", Kind::Plain, Load::OnDemand, kOnce},
    {"sounds/alphanumerics/3.wav", Kind::Plain, Load::OnDemand, kOnce},
    {"sounds/alphanumerics/4.wav", Kind::Plain, Load::OnDemand, kOnce},
    {"sounds/alphanumerics/5.wav", Kind::Plain, Load::OnDemand, kOnce},
    {"sounds/alphanumerics/6.wav", Kind::Plain, Load::OnDemand, kOnce},
    {"sounds/alphanumerics/7.wav", Kind::Plain, Load::OnDemand, kOnce},
    {"sounds/alphanumerics/8.wav", Kind::Plain, Load::OnDemand, kOnce},
    {"sounds/alphanumerics/9.wav", Kind::Plain, Load::OnDemand, kOnce},
    {"sounds/alphanumerics/10.wav", Kind::Plain, Load::OnDemand, kOnce},
    {"sounds/alphanumerics/11.wav", Kind::Plain, Load::OnDemand, kOnce},
    {"sounds/alphanumerics/12.wav", Kind::Plain, Load::OnDemand, kOnce},
    {"sounds/alphanumerics/13.wav", Kind::Plain, Load::OnDemand, kOnce},
    {"sounds/alphanumerics/14.wav", Kind::Plain, Load::OnDemand, kOnce},
    {"sounds/alphanumerics/15.wav", Kind::Plain, Load::OnDemand, kOnce},
    {"sounds/alphanumerics/16.wav", Kind::Plain, Load::OnDemand, kOnce},
    {"sounds/alphanumerics/17.wav", Kind::Plain, Load::OnDemand, kOnce},
    {"sounds/alphanumerics/18.wav", Kind::Plain, Load::OnDemand, kOnce},
    {"sounds/alphanumerics/19.wav", Kind::Plain, Load::OnDemand, kOnce},
    {"sounds/alphanumerics/20.wav", Kind::Plain, Load::OnDemand, kOnce},
    {"sounds/alphanumerics/30.wav", Kind::Plain, Load::OnDemand, kOnce},
    {"sounds/alphanumerics/40.wav", Kind::Plain, Load::OnDemand, kOnce},
    {"sounds/alphanumerics/50.wav", Kind::Plain, Load::OnDemand, kOnce},
    {"sounds/alphanumerics/60.wav", Kind::Plain, Load::OnDemand, kOnce},
    {"sounds/alphanumerics/70.wav", Kind::Plain, Load::OnDemand, kOnce},
    {"sounds/alphanumerics/80.wav", Kind::Plain, Load::OnDemand, kOnce},
    {"sounds/alphanumerics/90.wav", Kind::Plain, Load::OnDemand, kOnce},
    {Hundred, Kind::Plain, Load::OnDemand, kOnce},
    {Thousand, Kind::Plain, Load::OnDemand, kOnce},
    {Million, Kind::Plain, Load::OnDemand, kOnce},
    {Zero, Kind::Plain, Load::OnDemand, kOnce},
    {Delimiter, Kind::Plain, Load::OnDemand, kOnce},
    {North, Kind::Plain, Load::OnDemand, kOnce},
    {East, Kind::Plain, Load::OnDemand, kOnce},
    {South, Kind::Plain, Load::OnDemand, kOnce},
    {West, Kind::Plain, Load::OnDemand, kOnce},

    // The menu (MenuStartItem is MenuStartPrompt's recording).
    {MenuStartPrompt, Kind::Plain, Load::OnDemand, kOnce},
    {MenuExitItem, Kind::Plain, Load::OnDemand, kOnce},
    {MenuExiting, Kind::Plain, Load::OnDemand, kOnce},
    {MenuGameOver, Kind::Plain, Load::OnDemand, kOnce},
};

// A file's row (spelt as the table spells it), or nullptr.
constexpr const Row* RowOf(std::string_view file) {
  for (const Row& row : kSounds)
    if (file == row.file) return &row;
  return nullptr;
}
// The family a file belongs to; None for a single file or one not in the table.
constexpr Family FamilyOf(std::string_view file) {
  const Row* row = RowOf(file);
  return row ? row->family : Family::None;
}
// How many members a family has: its rows' count.
constexpr int FamilySize(Family family) {
  int n = 0;
  for (const Row& row : kSounds) n += row.family == family ? 1 : 0;
  return n;
}
// A family member's file; "" for an index the family lacks.
constexpr const char* FamilyFile(Family family, int index) {
  for (const Row& row : kSounds)
    if (row.family == family && row.index == index) return row.file;
  return "";
}

inline constexpr int kFootstepCount = FamilySize(Family::Walk);
static_assert(FamilySize(Family::Mud) == kFootstepCount, "mud replaces the footsteps one for one");

// One of the three shell cues, N = 1..3.
inline std::string ShotgunShell(int n) { return FamilyFile(Family::ShotgunShell, n - 1); }

}  // namespace SoundFile

// Every file the game can read, as relative names, in the table's order.
const std::vector<std::string>& GameSoundFiles();
