// The game's spoken lines in the player's own screen reader, when they chose
// it (--speech screen-reader): the same places speak, the same waits wait
// for the end of the line, and the same keys cut it short. Without a reader
// every function here is idle and the pack's recordings speak.
#pragma once

#include <string>

// Looks the screen reader up once, at start-up.
void ChooseVoice();
bool ScreenReaderSpeaks();

// What a recording says, for the reader: the level prompts, the menu's
// words, the tour's and the help's; empty for any other file.
std::string LineText(const std::string& file);

// Says a line, cutting short the one before. `owner` tells whose line it is
// (the help's voice, the tour's), so a newer line from anyone else shows.
void SayLine(const std::string& text, const void* owner = nullptr);
// Says a line and yields until the reader has said it.
void SayLineToEnd(const std::string& text);
// True while the newest line is being said and is `owner`'s.
bool LineSpeaking(const void* owner = nullptr);
// True when `owner` started a line that another line has since replaced.
bool LineTakenOver(const void* owner);
// Cuts the newest line short if it is `owner`'s.
void StopLine(const void* owner = nullptr);
