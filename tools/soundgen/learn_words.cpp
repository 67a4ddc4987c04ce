// The words of the sound tour and the spoken help, in the pack's voice, from
// the game's own table of them (src/audio/learn_files.h).
#include "learn_words.h"

#include "audio/learn_files.h"
#include "speech.h"

namespace soundgen {

std::vector<PackEntry> LearnWordEntries() {
  std::vector<PackEntry> e;
  auto say = [&](const std::string& path, const char* text) {
    e.push_back({path, Role::kSpeech, [text] { return Speak(text); }});
  };
  say(Learn::PhraseFile(Learn::kTourIntro), Learn::kTourIntro.text);
  for (const auto& group : Learn::kGroups) say(Learn::GroupFile(group), group.text);
  for (const auto& entry : Learn::kEntries) {
    say(Learn::NameFile(entry), entry.name);
    say(Learn::MeaningFile(entry), entry.meaning);
  }
  for (const auto& phrase : Learn::kHelp) say(Learn::PhraseFile(phrase), phrase.text);
  return e;
}

}  // namespace soundgen
