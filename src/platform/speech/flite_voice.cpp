// The default pack's voice (Flite's rms, a touch quicker than Flite's own
// pace) reading a message into a temporary WAV file.
#include <flite/flite.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/error.h"
#include "platform/speech/message_speech.h"
#include "platform/wav_file.h"

// Turns a message into a mono wave in memory, copies its samples out and saves them under a fresh
// temporary name, giving up through Fail when a step yields nothing.
extern "C" cst_voice* register_cmu_us_rms(const char* voxdir);

namespace {

constexpr float kDurationStretch = 0.9f;  // as the pack's words are spoken

// The static is set once, so a voice that failed to register stays null and later calls fail
// without another try.
cst_voice* Voice() {
  static cst_voice* voice = [] {
    flite_init();
    cst_voice* v = register_cmu_us_rms(nullptr);
    if (v) feat_set_float(v->features, "duration_stretch", kDurationStretch);
    return v;
  }();
  return voice;
}

[[noreturn]] void Fail(const std::string& why) {
  throw platform::Error(platform::kErrGeneric, "Flite", why);
}

}  // namespace

std::string WriteFliteSpeechFile(const std::string& text) {
  cst_voice* voice = Voice();
  if (!voice) Fail("The speech voice did not start");
  cst_wave* wave = flite_text_to_wave(text.c_str(), voice);
  if (!wave || wave->num_samples <= 0 || wave->num_channels != 1) {
    if (wave) delete_wave(wave);
    Fail("No speech came for the message");
  }
  platform::PcmSound pcm;
  pcm.channels = 1;
  pcm.sampleRate = wave->sample_rate;
  // Copied first, since delete_wave frees the samples.
  pcm.samples.assign(wave->samples, wave->samples + wave->num_samples);
  delete_wave(wave);

  const char* tmp = std::getenv("TMPDIR");
  std::string path = std::string(tmp && *tmp ? tmp : "/tmp") + "/quillmarsh-message-XXXXXX.wav";
  // The 4 is the length of ".wav"; mkstemps fills in the X's before it and creates the file, which
  // reserves the name.
  const int fd = mkstemps(path.data(), 4);
  if (fd < 0) Fail("No temporary file for the spoken message");
  close(fd);
  try {
    platform::SaveWavFile(path, pcm);
  } catch (...) {
    // The caller gets no path when this throws, so the file is removed here.
    unlink(path.c_str());
    throw;
  }
  return path;
}
