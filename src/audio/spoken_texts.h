// What the game's spoken lines say: the level prompts and the menu's words,
// beside the names of their recordings. The generator speaks these texts
// into the default pack, and a player's screen reader says them instead of
// the recordings (--speech screen-reader).
#pragma once

#include "audio/sound_files.h"

struct SpokenText {
  const char* file;  // the recording, as the game plays it
  const char* text;  // what it says
};

inline constexpr SpokenText kSpokenTexts[] = {
    {SoundFile::ZombieLevel, "Zombie level."},
    {SoundFile::BossLevel, "Boss level."},
    {SoundFile::MenuStartPrompt, "Start demo."},  // the first item's prompt reaches the same file
    {SoundFile::MenuExitItem, "Exit demo."},
    {SoundFile::MenuExiting, "Exiting."},
    {SoundFile::MenuGameOver, "Game over."},
};

// The text of one of these recordings; nullptr for any other file.
constexpr const char* SpokenTextOf(const char* file) {
  for (const SpokenText& t : kSpokenTexts) {
    const char* a = t.file;
    const char* b = file;
    while (*a && *a == *b) ++a, ++b;
    if (*a == *b) return t.text;
  }
  return nullptr;
}
