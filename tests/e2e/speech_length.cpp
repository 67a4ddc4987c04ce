// Prints how long the game's own voice takes to say the text given, in
// seconds, so a test can tell a whole message from a cut one.
#include <cstdio>
#include <string>

#include "platform/error.h"
#include "platform/speech/message_speech.h"
#include "platform/wav_file.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: speech_length TEXT\n");
    return 2;
  }
  try {
    const std::string path = WriteFliteSpeechFile(argv[1]);
    const platform::PcmSound pcm = platform::LoadWavFile(path);
    std::remove(path.c_str());
    std::printf("%.3f\n", double(pcm.samples.size()) / pcm.channels / pcm.sampleRate);
  } catch (const platform::Error& e) {
    std::fprintf(stderr, "speech_length: %s\n", e.description().c_str());
    return 1;
  }
}
