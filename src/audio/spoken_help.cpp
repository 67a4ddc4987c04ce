// The spoken help: the controls in short recorded phrases, one after another
// in a buffer of its own while the menu or the level goes on.
#include "audio/spoken_help.h"

#include <exception>
#include <filesystem>

#include "audio/learn_files.h"
#include "audio/sound_bank.h"
#include "audio/sound_device.h"
#include "audio/sound_path.h"
#include "audio/spoken_lines.h"
#include "platform/key_codes.h"
#include "platform/platform.h"
#include "shell/game_state.h"

namespace {

constexpr uint32_t kWordsFlags = platform::kBufCtrlVolume;
constexpr uint32_t kWordsBytes = 176400;
constexpr char kWordsAlgorithm[] = "DS3DALG_DEFAULT";

Sound2D HelpVoice;
int nextPhrase = -1;  // -1: the help is not running

bool Playing(Sound2D& voice) {
  try {
    return WordsSounding(voice);
  } catch (const std::exception&) {
    return false;  // a lost device shows itself through the game's own cues
  }
}

// Starts the next phrase that can be read; the help ends after the last.
void SpeakNextPhrase() {
  const auto& phrases = HelpWordFiles();
  while (nextPhrase >= 0 && nextPhrase < int(phrases.size())) {
    if (StartWords(HelpVoice, phrases[size_t(nextPhrase++)])) return;
  }
  nextPhrase = -1;
}

size_t MissingCount(const std::vector<std::string>& files) {
  std::error_code ec;
  size_t missing = 0;
  for (const auto& file : files)
    if (!std::filesystem::is_regular_file(SoundFilePath(file), ec)) ++missing;
  return missing;
}

}  // namespace

bool LearnFilesPresent(const std::vector<std::string>& files) { return MissingCount(files) == 0; }

bool LearnWordsAvailable(const std::vector<std::string>& files) {
  return ScreenReaderSpeaks() || LearnFilesPresent(files);
}

std::string MissingLearnFilesNote() {
  const size_t missing = MissingCount(OptionalSoundFiles());
  if (missing == 0) return "";
  return "quillmarsh: " + std::to_string(missing) + " of the " + std::to_string(OptionalSoundFiles().size()) +
         " optional recordings of the sound tour, the spoken help and the game's summary are missing from " +
         PackFolder() + "/" + Learn::Folder +
         "; the game plays, but the tour (L), the help (F1) or the summary that lacks its words stays silent";
}

bool StartWords(Sound2D& voice, const std::string& fileName) {
  voice.Buffer.reset();
  if (ScreenReaderSpeaks()) {
    const std::string line = LineText(fileName);
    if (line.empty()) return false;
    SayLine(line, &voice);
    return true;
  }
  try {
    const platform::BufferDescription desc{kWordsFlags, kWordsBytes, kWordsAlgorithm};
    voice.Buffer = OpenedSoundDevice().CreateSoundBufferFromFile(SoundFilePath(fileName), desc);
    voice.Buffer->SetVolume(0);
    voice.Buffer->Play(platform::kPlayOnce);
    return true;
  } catch (const std::exception&) {
    voice.Buffer.reset();
    return false;
  }
}

bool WordsSounding(Sound2D& voice) {
  if (ScreenReaderSpeaks()) return LineSpeaking(&voice);
  return IsSounding(voice.Buffer.get());
}

void StopWords(Sound2D& voice) {
  StopLine(&voice);
  if (voice.Buffer) voice.Buffer->Stop();
}

void UpdateSpokenHelp() {
  if (LatchedPress(kKeyF1)) {
    if (nextPhrase >= 0) {
      StopSpokenHelp();
      return;
    }
    if (!LearnWordsAvailable(HelpWordFiles())) return;
    nextPhrase = 0;
    SpeakNextPhrase();
    return;
  }
  // Another line said over the help (the menu's, C's) ends it.
  if (nextPhrase >= 0 && LineTakenOver(&HelpVoice)) {
    nextPhrase = -1;
    return;
  }
  if (nextPhrase >= 0 && !Playing(HelpVoice)) SpeakNextPhrase();
}

void StopSpokenHelp() {
  nextPhrase = -1;
  StopWords(HelpVoice);
  HelpVoice.Buffer.reset();
}

bool SpokenHelpPlaying() { return nextPhrase >= 0; }
