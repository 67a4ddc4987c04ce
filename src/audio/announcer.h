// Spoken numbers, directions, the player's position and menu announcements.
#pragma once

#include <cstdint>
#include <string>

void SpeakNumber(int32_t n);
void SpeakDirection();
void SpeakPosition();
void AnnouncementHi(const std::string& fileName);
