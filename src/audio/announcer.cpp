// The game's recorded voice: whole numbers built from digit and word
// recordings, the compass direction, the player's position, and the menu's
// announcements that any of eight keys cuts short.
#include "audio/announcer.h"

#include <exception>
#include <vector>

#include "audio/error_boxes.h"
#include "audio/playback.h"
#include "audio/sound_bank.h"
#include "audio/sound_device.h"
#include "audio/sound_files.h"
#include "audio/spoken_lines.h"
#include "audio/spoken_help.h"
#include "game/helpers.h"
#include "input/input_devices.h"
#include "platform/error.h"
#include "platform/key_codes.h"
#include "platform/platform.h"
#include "shell/game_state.h"

namespace {

constexpr uint8_t kWaitToEnd = 1;

constexpr int kInterruptKeys[] = {kKeyUp,    kKeyDown,        kKeyLeft,   kKeyRight,
                                  kKeySpace, kKeyLeftControl, kKeyEscape, kKeyReturn};

constexpr uint32_t kAnnouncementFlags = platform::kBufCtrlVolume | platform::kBufStatic;
constexpr uint32_t kAnnouncementBytes = 176400;
constexpr char kAnnouncementAlgorithm[] = "DS3DALG_DEFAULT";

void Say(const std::string& file) { PlaySound(file, kWaitToEnd); }

bool AnyInterruptKeyDown() {
  for (int key : kInterruptKeys)
    if (KeyDown(key)) return true;
  return false;
}

// One group of up to three digits: hundreds, then tens or a teen, then units.
// Zero digits are silent.
void AddGroup(std::vector<std::string>& words, const std::string& group) {
  auto digits = [&](const std::string& d) { words.push_back(SoundFile::Alphanumeric(d)); };
  const size_t n = group.size();
  const char u = group[n - 1];
  const bool hasTens = n >= 2;
  const char t = hasTens ? group[n - 2] : '0';
  if (n == 3 && group[0] > '0') {
    digits(std::string(1, group[0]));
    words.push_back(SoundFile::Hundred);
  }
  if (hasTens && t > '1') digits(std::string(1, t) + "0");
  if (hasTens && t == '1') digits(std::string("1") + u);
  if (u > '0' && !(hasTens && t == '1')) digits(std::string(1, u));
}

// Waits, yielding, until `voice` has finished; false when an interrupting
// key cut it short (it is then stopped).
bool WaitForWords(Sound2D& voice) {
  for (;;) {
    try {
      if (!voice.Buffer || !IsSounding(voice.Buffer.get())) return true;
    } catch (const std::exception&) {
      return true;  // a lost device shows itself through the game's own cues
    }
    platform::Current().DoEvents();
    PollKeyboard();
    if (AnyInterruptKeyDown()) {
      voice.Buffer->Stop();
      return false;
    }
  }
}

Sound2D LinesVoice;

}  // namespace

// Only the last nine digits are spoken: millions, thousands, units. A
// negative number says nothing.
std::vector<std::string> NumberWords(int32_t n) {
  std::vector<std::string> words;
  if (n < 0) return words;
  std::string s = std::to_string(n);
  if (s == "0") return {SoundFile::Zero};
  const bool hasMillions = s.size() >= 7;
  if (s.size() > 9) s = s.substr(s.size() - 9);

  const size_t units = s.size() >= 3 ? s.size() - 3 : 0;
  const size_t thousands = s.size() >= 6 ? s.size() - 6 : 0;
  if (hasMillions) {
    AddGroup(words, s.substr(0, thousands));
    words.push_back(SoundFile::Million);
  }
  if (s.size() >= 4) {
    const std::string group = s.substr(thousands, units - thousands);
    AddGroup(words, group);
    if (group.find_first_not_of('0') != std::string::npos) words.push_back(SoundFile::Thousand);
  }
  AddGroup(words, s.substr(units));
  return words;
}

void SpeakNumber(int32_t n) {
  for (const std::string& word : NumberWords(n)) Say(word);
}

namespace {

struct CompassWord {
  const char* file;
  const char* text;
};
constexpr CompassWord kNorth{SoundFile::North, "north"}, kEast{SoundFile::East, "east"},
    kSouth{SoundFile::South, "south"}, kWest{SoundFile::West, "west"};

// Exact bands only: headings between them (89.5, 359.75) have no words.
std::vector<CompassWord> HeadingWords() {
  const float a = PlayerAngle;
  if (a == 270) return {kNorth};
  if (a >= 271 && a <= 359) return {kNorth, kEast};
  if (a == 0) return {kEast};
  if (a >= 1 && a <= 89) return {kSouth, kEast};
  if (a == 90) return {kSouth};
  if (a >= 91 && a <= 179) return {kSouth, kWest};
  if (a == 180) return {kWest};
  if (a >= 181 && a <= 269) return {kNorth, kWest};
  return {};
}

// C's words as one line for the screen reader: "25, 24, north east".
std::string PositionLine() {
  std::string line;
  auto part = [&](const std::string& words) {
    if (words.empty()) return;
    if (!line.empty()) line += ", ";
    line += words;
  };
  for (int32_t n : {RoundHalfEven(PlayerX), RoundHalfEven(PlayerY)})
    if (n >= 0) part(std::to_string(n));
  std::string heading;
  for (const CompassWord& w : HeadingWords()) heading += (heading.empty() ? "" : " ") + std::string(w.text);
  part(heading);
  return line;
}

}  // namespace

void SpeakDirection() {
  for (const CompassWord& w : HeadingWords()) Say(w.file);
}

void SpeakPosition() {
  if (ScreenReaderSpeaks()) {
    SayLineToEnd(PositionLine());
    return;
  }
  SpeakNumber(RoundHalfEven(PlayerX));
  Say(SoundFile::Delimiter);
  SpeakNumber(RoundHalfEven(PlayerY));
  Say(SoundFile::Delimiter);
  SpeakDirection();
}

namespace {

// The reader says each line's text; the same keys cut it short.
bool SayLinesToReader(const std::vector<SpokenLine>& lines) {
  for (const SpokenLine& line : lines) {
    SayLine(line.text);
    while (LineSpeaking()) {
      platform::Current().DoEvents();
      PollKeyboard();
      if (AnyInterruptKeyDown()) {
        StopLine();
        return false;
      }
    }
  }
  return true;
}

}  // namespace

bool SpeakLines(const std::vector<SpokenLine>& lines) {
  WaitForInterruptKeysUp();
  if (ScreenReaderSpeaks()) return SayLinesToReader(lines);
  struct Silence {
    ~Silence() { LinesVoice.Buffer.reset(); }
  } silence;
  for (const SpokenLine& line : lines)
    for (const std::string& word : line.words)
      if (StartWords(LinesVoice, word) && !WaitForWords(LinesVoice)) return false;
  return true;
}

void WaitForInterruptKeysUp() {
  while (AnyInterruptKeyDown()) {
    platform::Current().DoEvents();
    PollKeyboard();
  }
}

// Starts only once the key that moved the menu is released; any of the eight
// keys cuts it short.
void AnnouncementHi(const std::string& fileName) {
  while (AnyInterruptKeyDown()) {
    platform::Current().DoEvents();
    PollKeyboard();
  }

  if (ScreenReaderSpeaks()) {
    SayLine(LineText(fileName));
    while (LineSpeaking()) {
      platform::Current().DoEvents();
      PollKeyboard();
      if (AnyInterruptKeyDown()) {
        StopLine();
        return;
      }
    }
    return;
  }

  try {
    ReplaceOneShot(fileName, {kAnnouncementFlags, kAnnouncementBytes, kAnnouncementAlgorithm});
  } catch (const std::exception& failure) {
    FailWithErrorPair("AnnouncementHi", fileName, AsSoundError(failure));
  }

  for (;;) {
    try {
      // A shot during the wait may have replaced the cue: look it up afresh.
      if (!OneShotSound.Buffer || StatusOf(*OneShotSound.Buffer) != platform::kStatusPlaying)
        return;
    } catch (const std::exception& failure) {
      FailWithErrorPair("AnnouncementHi", fileName, AsSoundError(failure));
    }
    platform::Current().DoEvents();
    PollKeyboard();
    if (AnyInterruptKeyDown()) {
      try {
        StopSound(OneShotSound);
      } catch (const std::exception& failure) {
        FailWithErrorPair("AnnouncementHi", fileName, AsSoundError(failure));
      }
      return;
    }
  }
}
