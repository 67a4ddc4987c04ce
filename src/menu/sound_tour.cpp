// The tour of the game's sounds: each entry says what a cue is and what it
// tells the player, then plays it the way the game does; a cue the game
// places is heard ahead first, then once round the listener, so its sound
// from every side can be learnt before the first game.
#include "menu/sound_tour.h"

#include <cmath>
#include <numbers>

#include "audio/learn_files.h"
#include "audio/placement.h"
#include "audio/playback.h"
#include "audio/sound_bank.h"
#include "audio/spoken_help.h"
#include "input/input_devices.h"
#include "menu/menu_music.h"
#include "platform/key_codes.h"
#include "platform/platform.h"
#include "shell/game_state.h"

int TourIndex = 0;

namespace {

constexpr float kListenerCell = 25.0f;  // the menu's listener stands over this cell
constexpr float kRadiusCells = 2.0f;    // how far from the listener the cues are placed
constexpr int kCirclePoints = 8;        // a one-shot is replayed at each of these round the circle
constexpr int32_t kPointLongestMs = 600;   // ...for at most this long
constexpr int32_t kLoopMs = 4000;          // a loop or music plays this long
constexpr int32_t kLoopAheadMs = 2000;     // a placed loop stays ahead this long...
constexpr int32_t kLoopCircleMs = 4000;    // ...then goes once round in this time

constexpr int kTourKeys[] = {kKeyUp, kKeyDown, kKeyReturn, kKeyEscape, kKeyL};

Sound2D TourVoice;
Sound2D TourCue;
Sound3D TourCue3D;

// A tour key pressed since it was last acted on: whatever plays gives way.
bool NewTourKey() {
  for (int key : kTourKeys)
    if (KeyDown(key) && KeyLatch[key] == kFalse) return true;
  return false;
}

void Pass() {
  platform::Current().DoEvents();
  PollKeyboard();
}

// Waits until `buffer` has finished, at most `longestMs` when positive; false
// when a tour key cut the wait short.
bool WaitFor(platform::SoundBuffer* buffer, int32_t longestMs = 0) {
  const int32_t start = AsTick(TickNow());
  while (IsSounding(buffer)) {
    if (longestMs > 0 && Elapsed(TickNow(), start) > longestMs) return true;
    Pass();
    if (NewTourKey()) return false;
  }
  return true;
}

// Runs `step(elapsed)` on every pass for `ms`; false when a tour key cut it.
template <typename Step>
bool During(int32_t ms, Step step) {
  const int32_t start = AsTick(TickNow());
  for (int32_t elapsed = 0; elapsed <= ms; elapsed = Elapsed(TickNow(), start)) {
    step(elapsed);
    Pass();
    if (NewTourKey()) return false;
  }
  return true;
}

// Speaks one recording to its end; a recording that cannot be read is
// skipped. False when a tour key cut it.
bool Say(const std::string& file) {
  if (!StartWords(TourVoice, file)) return true;
  while (WordsSounding(TourVoice)) {
    Pass();
    if (NewTourKey()) return false;
  }
  return true;
}

// The cue `degrees` clockwise from where the listener faces, on the circle.
void PlaceAround(float degrees) {
  const float a = degrees * std::numbers::pi_v<float> / 180.0f;
  const float fx = FacingVector.x, fy = FacingVector.y;
  const float dx = fx * std::cos(a) - fy * std::sin(a);
  const float dy = fx * std::sin(a) + fy * std::cos(a);
  PlaceAt(TourCue3D, kListenerCell + kRadiusCells * dx, kListenerCell + kRadiusCells * dy);
}

bool PlayCue(const Learn::Entry& entry) {
  const std::string file = Learn::CueFile(entry);
  switch (entry.kind) {
    case Learn::CueKind::Plain:
      CreateSoundBuffer(TourCue, file);
      TourCue.Buffer->Play(platform::kPlayOnce);
      return WaitFor(TourCue.Buffer.get());
    case Learn::CueKind::Loop:
      CreateSoundBuffer(TourCue, file);
      TourCue.Buffer->Play(platform::kPlayLooping);
      return During(kLoopMs, [](int32_t) {});
    case Learn::CueKind::Positional: {
      CreateSoundBuffer3D(TourCue3D, file);
      PlaceAround(0);
      TourCue3D.Buffer->Play(platform::kPlayOnce);
      if (!WaitFor(TourCue3D.Buffer.get())) return false;
      for (int k = 1; k <= kCirclePoints; ++k) {
        TourCue3D.Buffer->Stop();
        TourCue3D.Buffer->SetCurrentPosition(0);
        PlaceAround(360.0f * float(k) / kCirclePoints);
        TourCue3D.Buffer->Play(platform::kPlayOnce);
        if (!WaitFor(TourCue3D.Buffer.get(), kPointLongestMs)) return false;
      }
      return true;
    }
    case Learn::CueKind::PositionalLoop:
      CreateSoundBuffer3D(TourCue3D, file);
      PlaceAround(0);
      TourCue3D.Buffer->Play(platform::kPlayLooping);
      if (!During(kLoopAheadMs, [](int32_t) {})) return false;
      return During(kLoopCircleMs, [](int32_t elapsed) {
        PlaceAround(360.0f * float(elapsed) / float(kLoopCircleMs));
      });
  }
  return true;
}

void StopCue() {
  StopSound(TourCue);
  StopSound(TourCue3D);
  TourCue.Buffer.reset();
  TourCue3D.Buffer.reset();
  TourCue3D.Control3D = nullptr;
}

// The entry's name, after its group's when the group is new to the player.
void Announce(bool withGroup) {
  const Learn::Entry& entry = Learn::kEntries[TourIndex];
  if (withGroup && !Say(Learn::GroupFile(Learn::kGroups[entry.group]))) return;
  Say(Learn::NameFile(entry));
}

void Step(int by) {
  const int from = TourIndex;
  TourIndex = (TourIndex + by + Learn::kEntryCount) % Learn::kEntryCount;
  StopCue();
  Announce(Learn::kEntries[from].group != Learn::kEntries[TourIndex].group);
}

void Demonstrate() {
  const Learn::Entry& entry = Learn::kEntries[TourIndex];
  StopCue();
  if (Say(Learn::NameFile(entry)) && Say(Learn::MeaningFile(entry))) PlayCue(entry);
  StopCue();
}

}  // namespace

bool RunSoundTour() {
  if (!LearnWordsAvailable(TourWordFiles())) return false;
  StopMenuMusic();
  StopAllSounds();
  // The cues are placed around where the player faces, so the listener is
  // turned that way, upright, for the tour; the menu gets its own back.
  const Vec3f front = ListenerFront, top = ListenerTop;
  OrientListener(Vec3f{FacingVector.x, FacingVector.y, 0}, Vec3f{0, 0, 1});
  if (TourIndex < 0 || TourIndex >= Learn::kEntryCount) TourIndex = 0;
  if (Say(Learn::PhraseFile(Learn::kTourIntro))) Announce(true);

  for (;;) {
    Pass();
    if (LatchedPress(kKeyEscape) || LatchedPress(kKeyL)) break;
    if (LatchedPress(kKeyDown)) Step(+1);
    if (LatchedPress(kKeyUp)) Step(-1);
    if (LatchedPress(kKeyReturn)) Demonstrate();
  }
  StopCue();
  StopWords(TourVoice);
  TourVoice.Buffer.reset();
  OrientListener(front, top);
  return true;
}
