// The screen reader's side of the game's voice: one line at a time, each
// line known by its owner so the help and the tour notice when the menu or a
// level speaks over them.
#include "audio/spoken_lines.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "audio/learn_files.h"
#include "audio/spoken_texts.h"
#include "platform/platform.h"
#include "platform/wake_plan.h"

namespace {

platform::ScreenReader* Reader = nullptr;
const void* LineOwner = nullptr;  // whose line the reader was given last

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return s;
}

// Recordings are looked up as the pack finds them: letter case aside.
const std::map<std::string, std::string>& Texts() {
  static const std::map<std::string, std::string> texts = [] {
    std::map<std::string, std::string> t;
    for (const SpokenText& line : kSpokenTexts) t[Lower(line.file)] = line.text;
    for (const LearnWord& word : LearnWords()) t[Lower(word.file)] = word.text;
    return t;
  }();
  return texts;
}

}  // namespace

void ChooseVoice() {
  Reader = platform::Current().ScreenReaderVoice();
  LineOwner = nullptr;
}

bool ScreenReaderSpeaks() { return Reader != nullptr; }

std::string LineText(const std::string& file) {
  const auto it = Texts().find(Lower(file));
  return it == Texts().end() ? std::string() : it->second;
}

void SayLine(const std::string& text, const void* owner) {
  if (!Reader) return;
  LineOwner = owner;
  Reader->Say(text);
}

void SayLineToEnd(const std::string& text) {
  SayLine(text);
  while (LineSpeaking()) platform::Current().DoEvents();
}

bool LineSpeaking(const void* owner) {
  if (!Reader || LineOwner != owner) return false;
  platform::LookAgainSoon();  // the end of a line is heard at once, as a recording's is
  return Reader->Speaking();
}

bool LineTakenOver(const void* owner) { return Reader && owner && LineOwner != owner; }

void StopLine(const void* owner) {
  if (Reader && LineOwner == owner) Reader->Stop();
}
