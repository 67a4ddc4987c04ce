// The tour of the game's sounds and the spoken help: every entry's words, the
// cue it plays and how, in one table beside the game's sound names. The words
// are recordings of their own under sounds/learn/, so a translated or recorded
// pack can replace them; the generator speaks the texts written here.
// A pack without them still plays: the tour and the help are then silent.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "audio/sound_files.h"

namespace Learn {

inline constexpr const char* Folder = SoundFile::LearnFolder;

// How the tour plays a cue.
enum class CueKind : uint8_t {
  Plain,           // once, unplaced
  Positional,      // once ahead, then once at each point of a circle round the listener
  Loop,            // looped, unplaced, for a few seconds
  PositionalLoop,  // looped ahead, then carried once round the listener
};

struct Group {
  const char* id;    // sounds/learn/group_<id>.wav
  const char* text;  // what that recording says
};

struct Entry {
  uint8_t group;        // index into kGroups; entries of a group follow each other
  const char* id;       // sounds/learn/<id>_name.wav and <id>_meaning.wav
  const char* name;     // what the name recording says
  const char* meaning;  // what the meaning recording says
  const char* cue;      // the game's own file
  CueKind kind;
};

struct Phrase {
  const char* id;    // sounds/learn/<id>.wav
  const char* text;
};

inline constexpr Group kGroups[] = {
    {"zombie", "The zombie."},
    {"boss", "The boss."},
    {"weapon", "The weapon."},
    {"ammo", "Ammunition and the locator."},
    {"walking", "Walking."},
    {"world", "The world around you."},
    {"player", "You, the player."},
};

inline constexpr Entry kEntries[] = {
    {0, "zombie_walk", "Zombie walking.", "A zombie is coming for you.", SoundFile::ZombieWalk, CueKind::PositionalLoop},
    {0, "zombie_growl", "Zombie growl.", "A zombie is on its way.", SoundFile::FamilyFile(SoundFile::Family::Howl, 0), CueKind::Positional},
    {0, "zombie_attack", "Zombie attack.", "It is beside you: turn and fire.", SoundFile::FamilyFile(SoundFile::Family::ZombieVocal, 0), CueKind::Positional},
    {0, "zombie_hit", "Zombie hit.", "Your shot struck the zombie.", SoundFile::FamilyFile(SoundFile::Family::ZombieHit, 0), CueKind::Positional},
    {0, "zombie_death", "Zombie dies.", "One zombie fewer.", SoundFile::ZombieDeath, CueKind::Positional},
    {1, "boss_appear", "Boss appears.", "The boss is close: find it.", SoundFile::BossAppear, CueKind::Positional},
    {1, "boss_attack", "Boss about to strike.", "Turn and fire.", SoundFile::BossAttack, CueKind::Positional},
    {1, "boss_hit", "Boss hit.", "Your shot struck the boss.", SoundFile::FamilyFile(SoundFile::Family::BossInjured, 0), CueKind::Positional},
    {1, "boss_vanish", "Boss vanishes.", "It will come back somewhere else.", SoundFile::BossDisappear, CueKind::Positional},
    {1, "boss_death", "Boss dies.", "On to the next level.", SoundFile::BossDeath, CueKind::Positional},
    {2, "shot", "Shotgun.", "You fired.", SoundFile::ShotgunFire, CueKind::Plain},
    {2, "shell", "Shell.", "A shell falls as you fire.", SoundFile::FamilyFile(SoundFile::Family::ShotgunShell, 0), CueKind::Plain},
    {2, "empty", "Empty gun.", "Press R to reload.", SoundFile::ShotgunEmpty, CueKind::Plain},
    {2, "reload", "Reload.", "Shells go from your pocket into the gun.", SoundFile::ReloadAmmo, CueKind::Plain},
    {2, "no_ammo", "No ammo.", "You have no spare shells: find a box.", SoundFile::NoAmmo, CueKind::Plain},
    {3, "ammo_box", "Ammo box.", "Walk to the hum to pick up shells.", SoundFile::AmmoBox, CueKind::PositionalLoop},
    {3, "get_ammo", "Ammo picked up.", "More shells.", SoundFile::GetAmmo, CueKind::Plain},
    {3, "box_back", "A box comes back.", "New shells wait there.", SoundFile::Respawn, CueKind::Positional},
    {3, "locator", "Locator.", "It sounds towards an ammo box.", SoundFile::Locator, CueKind::PositionalLoop},
    {3, "locator_on", "Locator switch.", "Press E to switch it on and off.", SoundFile::LocatorOn, CueKind::Plain},
    {4, "step", "Footstep.", "You walk on firm ground.", SoundFile::FamilyFile(SoundFile::Family::Walk, 0), CueKind::Plain},
    {4, "mud", "Mud.", "You walk through mud.", SoundFile::FamilyFile(SoundFile::Family::Mud, 0), CueKind::Plain},
    {4, "wall", "Wall.", "You walked into the edge of the field.", SoundFile::HitSide, CueKind::Plain},
    {4, "turn", "Turn about.", "You face the other way.", SoundFile::Turn180, CueKind::Plain},
    {5, "thunder", "Thunder.", "Only the weather.", SoundFile::FamilyFile(SoundFile::Family::Thunder, 0), CueKind::Positional},
    {5, "rain", "Rain.", "Always there: it tells you nothing.", SoundFile::RainLoop, CueKind::Loop},
    {5, "horse", "Horse.", "A harmless horse nearby.", SoundFile::Horse, CueKind::Positional},
    {5, "voices", "Voices.", "The dead are waking.", SoundFile::Voices, CueKind::Plain},
    {5, "calm_music", "Calm music.", "No zombie is near.", SoundFile::MusicAmbience, CueKind::Loop},
    {5, "action_music", "Action music.", "A zombie is near.", SoundFile::MusicAction, CueKind::Loop},
    {6, "hit", "You are hit.", "You lost health.", SoundFile::PlayerHit, CueKind::Plain},
    {6, "hurt", "You are hurt.", "The boss struck you.", SoundFile::Hurt, CueKind::Plain},
    {6, "death", "You die.", "A life is lost.", SoundFile::PlayerDeath, CueKind::Plain},
};

// Spoken when the tour opens.
inline constexpr Phrase kTourIntro = {
    "tour", "Learn the sounds. Up and down to choose, return to listen, escape to leave."};

// The spoken help, phrase by phrase; F1 again stops it.
inline constexpr Phrase kHelp[] = {
    {"help01", "Help. Press F one again to stop."},
    {"help02", "Move the mouse left or right to turn."},
    {"help03", "The left button fires."},
    {"help04", "W walks forward. S walks back."},
    {"help05", "R reloads."},
    {"help06", "E switches the locator on and off."},
    {"help07", "Control and S turns you about."},
    {"help08", "C speaks your position and heading."},
    {"help09", "Hold left shift to stand still."},
    {"help10", "The arrows turn too, slowly with either shift; left shift also holds you still. Space fires."},
    {"help11", "P pauses the game."},
    {"help12", "Escape leaves the level for the menu."},
    {"help13", "In the menu, up and down choose, and return starts."},
    {"help14", "L in the menu teaches the sounds of the game."},
    {"help15", "B in the menu tells your best game."},
    {"help16", "A game pad works too: the left stick turns and walks, A fires, and the other buttons do what the keys do."},
};

// The words of a game's summary and of the best game, each said before its
// figure ("Zombies killed", then the number). Optional like the tour's.
namespace Summary {
inline constexpr Phrase kIntro = {"summary", "How the game went."};
inline constexpr Phrase kLevel = {"summary_level", "Level"};
inline constexpr Phrase kZombies = {"summary_zombies", "Zombies killed"};
inline constexpr Phrase kBosses = {"summary_bosses", "Bosses killed"};
inline constexpr Phrase kShots = {"summary_shots", "Shots fired"};
inline constexpr Phrase kHits = {"summary_hits", "Hits"};
inline constexpr Phrase kLives = {"summary_lives", "Lives lost"};
inline constexpr Phrase kTime = {"summary_time", "Time played"};
inline constexpr Phrase kMinutes = {"summary_minutes", "minutes"};
inline constexpr Phrase kSeconds = {"summary_seconds", "seconds"};
inline constexpr Phrase kNewBest = {"summary_new_best", "A new best!"};
inline constexpr Phrase kBest = {"best", "Your best game."};
inline constexpr Phrase kNoBest = {"best_none", "No game has ended yet."};
inline constexpr Phrase kAll[] = {kIntro, kLevel,   kZombies, kBosses,  kShots, kHits, kLives,
                                  kTime,  kMinutes, kSeconds, kNewBest, kBest,  kNoBest};
}  // namespace Summary

inline constexpr int kEntryCount = int(sizeof kEntries / sizeof kEntries[0]);
inline constexpr int kHelpCount = int(sizeof kHelp / sizeof kHelp[0]);

inline std::string GroupFile(const Group& g) { return Folder + std::string("group_") + g.id + ".wav"; }
inline std::string NameFile(const Entry& e) { return Folder + std::string(e.id) + "_name.wav"; }
inline std::string MeaningFile(const Entry& e) { return Folder + std::string(e.id) + "_meaning.wav"; }
inline std::string CueFile(const Entry& e) { return e.cue; }
inline std::string PhraseFile(const Phrase& p) { return Folder + std::string(p.id) + ".wav"; }

}  // namespace Learn

// Every optional recording with what it says: the tour's, the help's, the summary's.
struct LearnWord {
  std::string file;
  const char* text;
};
const std::vector<LearnWord>& LearnWords();

// The tour's words (intro, groups, names, meanings), in table order.
const std::vector<std::string>& TourWordFiles();
// The help's phrases, in the order they are spoken.
const std::vector<std::string>& HelpWordFiles();
// The summary's and the best game's words.
const std::vector<std::string>& SummaryWordFiles();
// Every optional file: the tour's words, the help's, the summary's. A pack may lack them.
const std::vector<std::string>& OptionalSoundFiles();
