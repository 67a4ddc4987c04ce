// Speaking a message box's text for a player who cannot see it: through the
// desktop's speech service when one is running, or as a WAV file of the
// Flite voice the default pack speaks with, for the game's sound device.
#pragma once

#include <string>

// Says `text` through speech-dispatcher (the player's own voice and rate).
// False when no speech-dispatcher answers; never starts one. The message
// before goes on to its end.
bool SayThroughSpeechService(const std::string& text);
// Ends what speech-dispatcher still says of the latest message.
void StopSpeechServiceMessage();

// Writes `text` as Flite speech (16-bit mono) to a new file under the system's
// temporary folder and returns its path; the caller removes it. Throws
// platform::Error when Flite gives no speech or the file cannot be written.
std::string WriteFliteSpeechFile(const std::string& text);
