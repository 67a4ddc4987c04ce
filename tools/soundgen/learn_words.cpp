// The words of the sound tour and the spoken help, in the pack's voice, from
// the game's own table of them (src/audio/learn_files.h).
#include "learn_words.h"

#include "audio/learn_files.h"
#include "speech.h"

namespace soundgen {

std::vector<PackEntry> LearnWordEntries() {
  std::vector<PackEntry> e;
  for (const LearnWord& word : LearnWords()) {
    const char* text = word.text;
    e.push_back({word.file, Role::kSpeech, [text] { return Speak(text); }});
  }
  return e;
}

}  // namespace soundgen
