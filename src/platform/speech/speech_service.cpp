// speech-dispatcher through libspeechd: one short connection per message,
// never autospawned, so a desktop without the service falls back at once.
#include <libspeechd.h>

#include <cstdlib>

#include "platform/speech/message_speech.h"

bool SayThroughSpeechService(const std::string& text) {
  char* error = nullptr;
  // The address comes from SPEECHD_ADDRESS, or the user's default socket.
  SPDConnection* connection =
      spd_open2("quillmarsh", "message", nullptr, SPD_MODE_SINGLE, nullptr, 0, &error);
  std::free(error);
  if (!connection) return false;
  // The server keeps speaking a queued message after its client has gone.
  const bool said = spd_say(connection, SPD_MESSAGE, text.c_str()) >= 0;
  spd_close(connection);
  return said;
}
