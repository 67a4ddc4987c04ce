// Message boxes read aloud: the text spoken while the box waits for OK, and
// a voice whose box could not show heard to its end before the next message
// or the end of the program.
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "platform/comfort_platform.h"
#include "platform/error.h"

namespace platform {

// The box as before, with its text spoken. OK ends the voice with the box;
// a box that could not be shown (it came back at once) leaves the voice to
// finish before the next message or the end of the program.
void ComfortPlatform::MessageBox(const std::string& caption, const std::string& text) {
  FinishVoice();
  voice_ = Speak(text);
  const auto shown = std::chrono::steady_clock::now();
  inner_.MessageBox(caption, text);
  if (std::chrono::steady_clock::now() - shown < std::chrono::milliseconds(kBoxReadMs)) return;
  voice_.reset();
  if (serviceSpeaks_ && settings_.stopServiceSpeech) settings_.stopServiceSpeech();
  serviceSpeaks_ = false;
}

void ComfortPlatform::EndProgram(int status) {
  FinishVoice();
  inner_.EndProgram(status);
  std::abort();  // not reached: the inner platform's EndProgram does not return
}

// Waits, yielding to the window (closing it still ends the program), until
// the voice has spoken; Return, Escape or Space cut it short as OK would.
void ComfortPlatform::FinishVoice() {
  if (!voice_) return;
  holding_ = true;
  struct Release {
    ComfortPlatform& p;
    ~Release() {
      p.holding_ = false;
      p.voice_.reset();
    }
  } release{*this};
  const uint32_t start = inner_.TickCount();
  try {
    while ((voice_->GetStatus() & kStatusPlaying) && inner_.TickCount() - start < kLongestMessageMs) {
      inner_.DoEvents();
      ReadKeys();
      if (Pressed(kKeyReturn) || Pressed(kKeyEscape) || Pressed(kKeySpace)) break;
    }
  } catch (const Error&) {
    // a lost device ends the voice
  }
}

// The text as a voice reads it: line breaks become pauses.
std::unique_ptr<SoundBuffer> ComfortPlatform::Speak(const std::string& text) {
  std::string words;
  for (char c : text) {
    if (c == '\r' || c == '\n') {
      if (!words.empty() && words.back() != ' ') words += ". ";
    } else {
      words += c;
    }
  }
  serviceSpeaks_ = settings_.speakThroughService && settings_.speakThroughService(words);
  if (serviceSpeaks_) return nullptr;
  if (!device_ || !settings_.writeSpeechFile) return nullptr;
  std::string path;
  try {
    path = settings_.writeSpeechFile(words);
    std::unique_ptr<SoundBuffer> voice =
        device_->CreateSoundBufferFromFile(path, {kBufCtrlVolume | kBufStatic, 0, ""});
    std::remove(path.c_str());
    voice->SetVolume(Scaled(0, false));
    voice->Play(kPlayOnce);
    return voice;
  } catch (const Error& e) {
    if (!path.empty()) std::remove(path.c_str());
    // The box and the line on stderr still carry the message.
    std::fprintf(stderr, "quillmarsh: the message cannot be spoken: %s\n", e.description().c_str());
    return nullptr;
  }
}

}  // namespace platform
