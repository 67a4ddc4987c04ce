// Spoken numbers, directions, the player's position and menu announcements.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A line the game speaks: its text, as a screen reader's voice would read it,
// and the recorded words (files of the pack) that say it.
struct SpokenLine {
  std::string text;
  std::vector<std::string> words;
};

// The recordings that say a whole number, in order (as SpeakNumber plays them).
std::vector<std::string> NumberWords(int32_t n);
void SpeakNumber(int32_t n);
void SpeakDirection();
void SpeakPosition();
// A prompt spoken once every interrupting key is up (so one press gives one
// move), waiting for its end; "Hi" as in PlaySoundHi, a stereo-sized buffer.
void AnnouncementHi(const std::string& fileName);
// Speaks the lines, once every interrupting key is up: their recordings one
// after another in a voice of their own, or their texts through the screen
// reader when it speaks; any of those keys cuts them short (false). A word
// that cannot be read is skipped.
bool SpeakLines(const std::vector<SpokenLine>& lines);
void WaitForInterruptKeysUp();
