// speech-dispatcher through libspeechd: one connection per message, kept
// until the next so OK can end it; never autospawned, so a desktop without
// the service falls back at once.
#include <libspeechd.h>

#include <cstdlib>

#include "platform/speech/message_speech.h"

namespace {
// The latest message's connection, kept so OK can cancel it; the server
// keeps speaking a queued message after its client has gone.
SPDConnection* latest = nullptr;

void Forget() {
  if (latest) spd_close(latest);
  latest = nullptr;
}
}  // namespace

bool SayThroughSpeechService(const std::string& text) {
  Forget();
  char* error = nullptr;
  // The address comes from SPEECHD_ADDRESS, or the user's default socket.
  SPDConnection* connection =
      spd_open2("quillmarsh", "message", nullptr, SPD_MODE_SINGLE, nullptr, 0, &error);
  std::free(error);
  if (!connection) return false;
  if (spd_say(connection, SPD_MESSAGE, text.c_str()) < 0) {
    spd_close(connection);
    return false;
  }
  latest = connection;
  return true;
}

void StopSpeechServiceMessage() {
  if (latest) spd_cancel(latest);
  Forget();
}
