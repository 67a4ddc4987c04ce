// Prints every sound file the game reads, one relative name per line, for the
// end-to-end tests' tone pack. With --learn: the optional words of the tour
// and the help instead, one "name<TAB>words" a line in table order; with
// --tour: the tour's entries, "name<TAB>meaning<TAB>cue<TAB>kind<TAB>group" (files).
#include <cstdio>
#include <cstring>

#include "audio/learn_files.h"
#include "audio/sound_bank.h"
#include "audio/sound_files.h"

namespace {

const char* KindName(Learn::CueKind kind) {
  switch (kind) {
    case Learn::CueKind::Plain: return "plain";
    case Learn::CueKind::Positional: return "positional";
    case Learn::CueKind::Loop: return "loop";
    case Learn::CueKind::PositionalLoop: return "positional-loop";
  }
  return "?";
}

}  // namespace

int main(int argc, char** argv) {
  const char* mode = argc > 1 ? argv[1] : "";
  if (std::strcmp(mode, "--learn") == 0) {
    for (const LearnWord& word : LearnWords()) std::printf("%s\t%s\n", word.file.c_str(), word.text);
    return 0;
  }
  if (std::strcmp(mode, "--tour") == 0) {
    for (const auto& entry : Learn::kEntries)
      std::printf("%s\t%s\t%s\t%s\t%s\n", Learn::NameFile(entry).c_str(), Learn::MeaningFile(entry).c_str(),
                  Learn::CueFile(entry).c_str(), KindName(entry.kind),
                  Learn::GroupFile(Learn::kGroups[entry.group]).c_str());
    return 0;
  }
  for (const auto& name : GameSoundFiles()) std::printf("%s\n", name.c_str());
  return 0;
}
