// The player's screen reader, reached through speech-dispatcher.
#pragma once

#include <memory>
#include <string>

#include "platform/screen_reader.h"

// A connection to the user's speech-dispatcher (SPEECHD_ADDRESS, or the
// default socket), never autospawned; nullptr with the reason in `why` when
// none answers.
std::unique_ptr<platform::ScreenReader> OpenSpeechDispatcherReader(std::string& why);
