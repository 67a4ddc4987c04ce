// The --wrap side of al_probe.h.
#include "al_probe.h"

#include <AL/al.h>

namespace al_probe {
std::atomic<bool> armPlay{false};
std::atomic<bool> armOrientation{false};
// Zero means no time noted yet: click_latency clears both times before it sends and polls until
// the one it wants is non-zero.
std::atomic<Clock::rep> playedAt{0};
std::atomic<Clock::rep> orientedAt{0};
}  // namespace al_probe

extern "C" {
void __real_alSourcePlay(ALuint source);
void __real_alListenerfv(ALenum param, const ALfloat* values);
// The linker sends the library's calls here (-Wl,--wrap).
void __wrap_alSourcePlay(ALuint source);
void __wrap_alListenerfv(ALenum param, const ALfloat* values);

void __wrap_alSourcePlay(ALuint source) {
  __real_alSourcePlay(source);
  if (!al_probe::armPlay.load(std::memory_order_acquire)) return;
  ALint state = AL_INITIAL;
  alGetSourcei(source, AL_SOURCE_STATE, &state);
  // A play that leaves the source in another state keeps the probe armed, so a later call can
  // still fire it.
  if (state != AL_PLAYING) return;
  al_probe::playedAt.store(al_probe::Clock::now().time_since_epoch().count());
  // Cleared after the time is stored, so a thread that acquires the false also sees the time.
  al_probe::armPlay.store(false, std::memory_order_release);
}

void __wrap_alListenerfv(ALenum param, const ALfloat* values) {
  __real_alListenerfv(param, values);
  // Other listener settings, such as position, don't use up the arm.
  if (param != AL_ORIENTATION || !al_probe::armOrientation.load(std::memory_order_acquire)) return;
  al_probe::orientedAt.store(al_probe::Clock::now().time_since_epoch().count());
  al_probe::armOrientation.store(false, std::memory_order_release);
}
}
