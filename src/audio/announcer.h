// Spoken numbers, directions, the player's position and menu announcements.
#pragma once

#include <cstdint>
#include <string>

void SpeakNumber(int32_t n);
void SpeakDirection();
void SpeakPosition();
// A prompt spoken once every interrupting key is up (so one press gives one
// move), waiting for its end; "Hi" as in PlaySoundHi, a stereo-sized buffer.
void AnnouncementHi(const std::string& fileName);
