// The list of every recording the game can read, from the table of rows, and
// the table's own rules checked as it compiles.
#include "audio/sound_files.h"

namespace {

using SoundFile::Family;
using SoundFile::kSounds;

constexpr char Folded(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

constexpr bool SameIgnoringCase(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b)
    if (Folded(*a) != Folded(*b)) return false;
  return *a == *b;
}

// Names differing only in letter case reach the same recording, so a file
// has one row however it is spelt.
constexpr bool EveryFileHasOneRow() {
  for (const auto& a : kSounds)
    for (const auto& b : kSounds)
      if (&a != &b && SameIgnoringCase(a.file, b.file)) return false;
  return true;
}
static_assert(EveryFileHasOneRow(), "a file has two rows in kSounds");

// Family members are numbered 0, 1, 2, ... without a gap or a repeat.
constexpr bool FamiliesNumberedFromZero() {
  for (const auto& row : kSounds) {
    if (row.family == Family::None) continue;
    if (row.index >= SoundFile::FamilySize(row.family)) return false;
    for (const auto& other : kSounds)
      if (&other != &row && other.family == row.family && other.index == row.index) return false;
  }
  return true;
}
static_assert(FamiliesNumberedFromZero(), "a family's indices in kSounds are not 0..size-1");

}  // namespace

const std::vector<std::string>& GameSoundFiles() {
  static const std::vector<std::string> files = [] {
    std::vector<std::string> f;
    for (const auto& row : kSounds) f.push_back(row.file);
    return f;
  }();
  return files;
}
