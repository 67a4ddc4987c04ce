// The recorded words of the tour and the help, and the spoken help itself:
// F1 starts the controls phrase by phrase in its own voice buffer, so the
// game's cues neither cut it nor wait for it; F1 again stops it.
#pragma once

#include <string>
#include <vector>

#include "audio/sound_entry.h"

// True when every one of `files` is in the pack. The words are optional: a
// pack without them plays the game, and the tour and the help stay silent.
bool LearnFilesPresent(const std::vector<std::string>& files);
// True when the words of `files` can be spoken: the player's screen reader
// says them from their texts, the pack's voice needs every recording.
bool LearnWordsAvailable(const std::vector<std::string>& files);

// The start-up's line about the optional words when the pack lacks some of
// them, naming how many and where; "" when it has them all. A note, not an
// error: the game plays without them.
std::string MissingLearnFilesNote();

// Makes `voice` from a word recording and plays it once. False, with nothing
// playing, when the recording cannot be read: a broken optional file costs
// its words, never the game.
// With the player's screen reader the recording's text is said instead.
bool StartWords(Sound2D& voice, const std::string& fileName);
// Whether the words `voice` started are still being said.
bool WordsSounding(Sound2D& voice);
// Cuts them short (the screen reader's line only while it is still voice's).
void StopWords(Sound2D& voice);

// Once per pass of the menu and of the levels: F1 starts or stops the help,
// and the next phrase follows when one has finished. Does nothing at all
// when the pack lacks the help's recordings.
void UpdateSpokenHelp();
void StopSpokenHelp();
bool SpokenHelpPlaying();
