// PLACEHOLDER: replaced when its subsystem lands.
#include "audio/announcer.h"

void SpeakNumber(int32_t) {}
void SpeakDirection() {}
void SpeakPosition() {}
void AnnouncementHi(const std::string&) {}
