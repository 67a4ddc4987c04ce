// The master and music volume: 3 dB steps lowered from every volume the
// game sets, applied again to every buffer at each step, with a tick to hear it.
#include <algorithm>
#include <cstdio>

#include "platform/comfort_platform.h"
#include "platform/comforts/comfort_devices.h"

namespace platform {

int32_t ComfortPlatform::Scaled(int32_t gameVolume, bool music) const {
  if (masterStep_ >= kSilentVolumeStep || (music && musicStep_ >= kSilentVolumeStep))
    return kSilentHundredths;
  int32_t v = gameVolume - masterStep_ * kVolumeStepHundredths;
  if (music) v -= musicStep_ * kVolumeStepHundredths;
  return std::max(v, kSilentHundredths);
}

void ComfortPlatform::StepVolume(int& step, int change, bool music) {
  step = std::clamp(step + change, 0, kSilentVolumeStep);
  Reapply();
  PlayTick(music);
}

void ComfortPlatform::SetVolumeSteps(int master, int music) {
  if (master != masterStep_) StepVolume(masterStep_, master - masterStep_, false);
  if (music != musicStep_) StepVolume(musicStep_, music - musicStep_, true);
}

void ComfortPlatform::Reapply() {
  for (ComfortBuffer* buffer : buffers_) {
    try {
      buffer->Reapply();
    } catch (const Error&) {
    }
  }
}

// A short tick at the level just chosen, so the player hears the step.
void ComfortPlatform::PlayTick(bool music) {
  if (!device_ || !settings_.tickFile) return;
  try {
    if (!tick_) tick_ = device_->CreateSoundBufferFromFile(settings_.tickFile(), {kBufCtrlVolume, 0, ""});
    tick_->Stop();
    tick_->SetCurrentPosition(0);
    tick_->SetVolume(Scaled(0, music));
    tick_->Play(kPlayOnce);
  } catch (const Error& e) {
    std::fprintf(stderr, "quillmarsh: the volume tick cannot play: %s\n", e.description().c_str());
    settings_.tickFile = nullptr;  // said once
  }
}

}  // namespace platform
