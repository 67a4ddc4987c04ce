// The name of every recording the game reads, relative to the program's
// folder. Code that plays a file names it through these, so the list of files
// a sound pack must hold (GameSoundFiles) is built from the very same names.
#pragma once

#include <string>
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

// ---- numbered families: prefix + N + ".wav", N in plain decimal ----
inline constexpr char WalkPrefix[] = "sounds/walk0";  // footsteps on ground, N = 1..4
inline constexpr char MudPrefix[] = "sounds/mud0";    // footsteps in mud, N = 1..4
inline constexpr char ThunderPrefix[] = "sounds/thunder0";           // N = 1..3
inline constexpr char HowlPrefix[] = "sounds/howl0";                 // N = 1..4
inline constexpr char ZombieHitPrefix[] = "sounds/Zombie_hit0";      // N = 1..2
inline constexpr char ZombieVocalPrefix[] = "sounds/vocal0";         // N = 1..2
inline constexpr char BossInjuredPrefix[] = "sounds/boss_injured0";  // N = 1..2
inline constexpr char ShotgunShellPrefix[] = "sounds/shotgun_shell";  // N = 1..3
inline constexpr int kFootstepCount = 4;
inline constexpr int kThunderCount = 3;
inline constexpr int kHowlCount = 4;
inline constexpr int kZombieHitCount = 2;
inline constexpr int kZombieVocalCount = 2;
inline constexpr int kBossInjuredCount = 2;
inline constexpr int kShotgunShellCount = 3;

inline std::string Family(const char* prefix, int n) {
  return prefix + std::to_string(n) + ".wav";
}
// One of the three shell cues, N = 1..3.
inline std::string ShotgunShell(int n) { return Family(ShotgunShellPrefix, n); }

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

}  // namespace SoundFile

// Every file the game can read, as relative names: the table, the one-shot
// cues, the announcer's words and the menu prompts.
const std::vector<std::string>& GameSoundFiles();
