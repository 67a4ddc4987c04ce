// The mixer at the game's busiest moment: the game's own sound table loaded
// by InitGame into an OpenAL Soft loopback device (HRTF and the output limiter
// on, the game's alsoft.conf beside it), then the heaviest mix a zombie level
// makes played at once while the player walks (so 3D sounds carry their
// Doppler shift): the four beacons, the locator, rain, thunder, the action
// music, the zombie's walk and a howl, a shot, its shell cue, a spoken
// number and a footstep. Sounds that end are started again, so every period
// mixes all of them. Each period (256 frames, as the real output mixes) is
// timed in wall-clock and thread CPU time: the mixer's time per period
// against the period itself, and the CPU that is as a share of a core. Then
// the same for 0, 1, 8, 16 and 32 beacons alone.
// Usage: bench_busiest_mix [--frames N] [--pack DIR] (N frames per period).
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "audio/placement.h"
#include "audio/sound_bank.h"
#include "audio/sound_device.h"
#include "audio/sound_files.h"
#include "game/ammo.h"
#include "headless_platform.h"
#include "platform/error.h"
#include "platform/openal/al_context.h"
#include "platform/openal/openal_loopback.h"
#include "shell/game_state.h"
#include "shell/start_up.h"
#include "stats.h"

namespace {

using platform::openal::AlContext;
using platform::openal::OpenALLoopbackDevice;

constexpr int kFrequency = 44100;
constexpr int kWarmUpPeriods = 200;  // HRTF fades in; caches fill
constexpr int kPeriods = 3000;

LPALCRENDERSAMPLESSOFT renderSamples = nullptr;
ALCdevice* loopbackDevice = nullptr;
std::string hrtfName, hrtfState;
ALCint limiter = -1;

// The headless platform with a loopback device in place of the output.
class LoopbackPlatform : public HeadlessPlatform {
 public:
  using HeadlessPlatform::HeadlessPlatform;

  std::unique_ptr<platform::SoundDevice> CreateSoundDevice() override {
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    renderSamples = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!open || !renderSamples) throw platform::Error(platform::kErrNoDriver, "OpenAL", "no loopback rendering");
    ALCdevice* device = open(nullptr);
    if (!device) throw platform::Error(platform::kErrNoDriver, "OpenAL", "no loopback device");
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY, kFrequency, ALC_HRTF_SOFT, ALC_TRUE,
                                 ALC_OUTPUT_LIMITER_SOFT, ALC_TRUE, 0};
    ALCcontext* context = alcCreateContext(device, attributes);
    if (!context) throw platform::Error(platform::kErrNoDriver, "OpenAL", "no loopback context");
    loopbackDevice = device;
    ALCint status = 0;
    alcGetIntegerv(device, ALC_HRTF_STATUS_SOFT, 1, &status);
    hrtfState = status == ALC_HRTF_ENABLED_SOFT ? "enabled" : "not-enabled(" + std::to_string(status) + ")";
    if (const ALCchar* name = alcGetString(device, ALC_HRTF_SPECIFIER_SOFT)) hrtfName = name;
    alcGetIntegerv(device, ALC_OUTPUT_LIMITER_SOFT, 1, &limiter);
    return std::make_unique<OpenALLoopbackDevice>(AlContext::Adopt(device, context, true));
  }
};

double Now(clockid_t clock) {
  timespec t = {};
  clock_gettime(clock, &t);
  return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// One source of the mix; once-only sounds start again when they end.
struct Voice {
  platform::SoundBuffer* buffer;
  bool looping;
};

void Start(const std::vector<Voice>& voices) {
  for (const Voice& v : voices) {
    v.buffer->SetCurrentPosition(0);
    v.buffer->Play(v.looping ? platform::kPlayLooping : platform::kPlayOnce);
  }
}

void Stop(const std::vector<Voice>& voices) {
  for (const Voice& v : voices) v.buffer->Stop();
}

// Renders warm-up periods, then times kPeriods periods of `frames` frames.
void Measure(const char* name, const std::vector<Voice>& voices, int frames) {
  std::vector<float> out(size_t(frames) * 2);
  std::vector<double> wallMs, cpuMs;
  wallMs.reserve(kPeriods);
  cpuMs.reserve(kPeriods);
  int restarts = 0;
  for (int i = 0; i < kWarmUpPeriods + kPeriods; ++i) {
    for (const Voice& v : voices) {
      if (v.looping || v.buffer->GetStatus() != 0) continue;
      v.buffer->SetCurrentPosition(0);
      v.buffer->Play(platform::kPlayOnce);
      ++restarts;
    }
    const double wall0 = Now(CLOCK_MONOTONIC), cpu0 = Now(CLOCK_THREAD_CPUTIME_ID);
    renderSamples(loopbackDevice, out.data(), frames);
    const double cpu1 = Now(CLOCK_THREAD_CPUTIME_ID), wall1 = Now(CLOCK_MONOTONIC);
    if (i < kWarmUpPeriods) continue;
    wallMs.push_back((wall1 - wall0) * 1e3);
    cpuMs.push_back((cpu1 - cpu0) * 1e3);
  }
  int playing = 0;
  for (const Voice& v : voices) playing += v.buffer->GetStatus() != 0;
  const double periodMs = 1e3 * frames / kFrequency;
  const Summary wall = Summarise(wallMs), cpu = Summarise(cpuMs);
  std::printf("%s sources=%zu playing=%d frames=%d period_ms=%.3f median_ms=%.4f p99_ms=%.4f max_ms=%.4f "
              "share_median_pct=%.2f share_p99_pct=%.2f cpu_pct=%.2f restarts=%d\n",
              name, voices.size(), playing, frames, periodMs, wall.median, wall.p99, wall.max,
              100.0 * wall.median / periodMs, 100.0 * wall.p99 / periodMs, 100.0 * cpu.mean / periodMs, restarts);
  std::fflush(stdout);
}

// A plain buffer made as the one-shot cues are (volume control only).
std::unique_ptr<platform::SoundBuffer> CueBuffer(const std::string& file) {
  platform::BufferDescription desc;
  desc.flags = platform::kBufCtrlVolume;
  desc.bufferBytes = 44100;
  desc.algorithm = "DS3DALG_DEFAULT";
  return OpenedSoundDevice().CreateSoundBufferFromFile(SoundFilePath(file), desc);
}

}  // namespace

int main(int argc, char** argv) {
  int frames = 256;
  std::string pack = platform::OwnExecutableFolder();
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--frames") == 0) frames = std::atoi(argv[++i]);
    else if (std::strcmp(argv[i], "--pack") == 0) pack = argv[++i];
  }
  if (frames < 64 || frames > 8192) {
    std::fprintf(stderr, "busiest_mix: --frames between 64 and 8192\n");
    return 2;
  }
  LoopbackPlatform loopback(pack);
  platform::Install(&loopback);
  InitGame();  // the sound table, as the game loads it

  // The player in the middle, facing north, walking.
  PlayerX = 25;
  PlayerY = 25;
  TheListener->SetPosition(75, 75, 0);
  TheListener->SetOrientation(0, -1, 0, 0, 0, 1);
  TheListener->SetVelocity(0, -10, 0);

  const float boxes[4][2] = {{10, 10}, {40, 12}, {12, 38}, {38, 40}};
  std::vector<Voice> busiest;
  for (int i = 0; i < 4; ++i) {
    PlaceAt(AmmoBoxes[i].BeaconSound, boxes[i][0], boxes[i][1]);
    busiest.push_back({AmmoBoxes[i].BeaconSound.Buffer.get(), true});
  }
  PlaceAt(LocatorSound, 25, 18);
  busiest.push_back({LocatorSound.Buffer.get(), true});
  busiest.push_back({RainLoopSound.Buffer.get(), true});
  PlaceAt(ThunderSounds[0], 31, 16);
  busiest.push_back({ThunderSounds[0].Buffer.get(), false});
  PlaceAt(MusicSounds[1], 27, 25);
  busiest.push_back({MusicSounds[1].Buffer.get(), true});
  PlaceAt(ZombieWalkSound, 24, 31);
  busiest.push_back({ZombieWalkSound.Buffer.get(), true});
  PlaceAt(ZombieHowlSounds[0], 24, 31);
  busiest.push_back({ZombieHowlSounds[0].Buffer.get(), false});
  busiest.push_back({ShotgunFireSound.Buffer.get(), false});
  // The shell cue and a spoken number each as the one-shot buffer makes them;
  // in the game the one replaces the other, so this is one source more than
  // it can have.
  auto shell = CueBuffer(SoundFile::ShotgunShell(1));
  auto spoken = CueBuffer(SoundFile::Alphanumeric("17"));
  busiest.push_back({shell.get(), false});
  busiest.push_back({spoken.get(), false});
  busiest.push_back({FootstepSounds[0].Buffer.get(), false});

  ALint resampler = -1;
  const char* resamplerName = "unknown";
  if (alIsExtensionPresent("AL_SOFT_source_resampler")) {
    auto name = reinterpret_cast<const ALchar* (*)(ALenum, ALsizei)>(alGetProcAddress("alGetStringiSOFT"));
    resampler = alGetInteger(AL_DEFAULT_RESAMPLER_SOFT);
    if (name && resampler >= 0) resamplerName = name(AL_RESAMPLER_NAME_SOFT, resampler);
  }
  std::printf("mix_device frequency=%d hrtf=%s hrtf_name=\"%s\" limiter=%d resampler=\"%s\"\n", kFrequency,
              hrtfState.c_str(), hrtfName.c_str(), limiter, resamplerName);

  Start(busiest);
  Measure("mix_busiest", busiest, frames);
  Stop(busiest);

  // Growth: n beacons on a circle round the player, and nothing else.
  std::vector<Sound3D> beacons(32);
  for (size_t i = 0; i < beacons.size(); ++i) {
    CreateSoundBuffer3D(beacons[i], SoundFile::AmmoBox);
    const double a = 2 * M_PI * double(i) / double(beacons.size());
    PlaceAt(beacons[i], float(25 + 8 * std::cos(a)), float(25 + 8 * std::sin(a)));
  }
  for (size_t n : {0u, 1u, 8u, 16u, 32u}) {
    std::vector<Voice> voices;
    for (size_t i = 0; i < n; ++i) voices.push_back({beacons[i].Buffer.get(), true});
    Start(voices);
    const std::string name = "mix_sources_" + std::to_string(n);
    Measure(name.c_str(), voices, frames);
    Stop(voices);
  }
  loopback.EndProgram(0);
}
