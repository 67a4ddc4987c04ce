// The start-up floor: only what any program that opens SDL2 and OpenAL Soft
// and loads the game's start-up sounds must do. It shows a window of the
// game's size, opens the default output with HRTF asked for, decodes the 32
// files behind the 39 table sounds and the menu music (SDL_LoadWAV) into
// OpenAL buffers, makes the 40 sources, starts the music, then loads and
// plays the opening prompt. Measured with the same probe as the game.
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <SDL.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string Folder() {
  char path[4096];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  std::string exe(path, size_t(n > 0 ? n : 0));
  return exe.substr(0, exe.rfind('/'));
}

ALuint Load(const std::string& path) {
  SDL_AudioSpec wave;
  Uint8* data = nullptr;
  Uint32 bytes = 0;
  if (!SDL_LoadWAV(path.c_str(), &wave, &data, &bytes)) {
    std::fprintf(stderr, "startup_floor: %s: %s\n", path.c_str(), SDL_GetError());
    std::exit(1);
  }
  const bool wide = SDL_AUDIO_BITSIZE(wave.format) == 16;
  const ALenum format = wave.channels == 2 ? (wide ? AL_FORMAT_STEREO16 : AL_FORMAT_STEREO8)
                                           : (wide ? AL_FORMAT_MONO16 : AL_FORMAT_MONO8);
  ALuint buffer = 0;
  alGenBuffers(1, &buffer);
  alBufferData(buffer, format, data, ALsizei(bytes), wave.freq);
  SDL_FreeWAV(data);
  return buffer;
}

}  // namespace

int main() {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Window* window = SDL_CreateWindow("floor", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                        210, 31, SDL_WINDOW_SHOWN);
  if (!window) return 1;

  ALCdevice* device = alcOpenDevice(nullptr);
  if (!device) return 1;
  const ALCint attrs[] = {ALC_HRTF_SOFT, ALC_TRUE, 0};
  ALCcontext* context = alcCreateContext(device, attrs);
  if (!context || !alcMakeContextCurrent(context)) return 1;

  const std::string root = Folder() + "/";
  // File, and how many table sounds play it (four ammo boxes share two files).
  const std::vector<std::pair<std::string, int>> table = {
      {"sounds/locator.wav", 1},      {"sounds/walk01.wav", 1},       {"sounds/walk02.wav", 1},
      {"sounds/walk03.wav", 1},       {"sounds/walk04.wav", 1},       {"sounds/shotgun_fire.wav", 1},
      {"sounds/ammobox.wav", 4},      {"sounds/respawn.wav", 4},      {"sounds/horseq.wav", 1},
      {"sounds/rainloop.wav", 1},     {"sounds/voices.wav", 1},       {"sounds/thunder01.wav", 1},
      {"sounds/thunder02.wav", 1},    {"sounds/thunder03.wav", 1},    {"music/ambience.wav", 1},
      {"music/action.wav", 1},        {"sounds/zwalk.wav", 1},        {"sounds/Zombie_death.wav", 1},
      {"sounds/howl01.wav", 1},       {"sounds/howl02.wav", 1},       {"sounds/howl03.wav", 1},
      {"sounds/howl04.wav", 1},       {"sounds/Zombie_hit01.wav", 1}, {"sounds/Zombie_hit02.wav", 1},
      {"sounds/vocal01.wav", 1},      {"sounds/vocal02.wav", 1},      {"sounds/mon_attack.wav", 1},
      {"sounds/mon_appear.wav", 1},   {"sounds/mon_disappear.wav", 1}, {"sounds/boss_death.wav", 1},
      {"sounds/boss_injured01.wav", 1}, {"sounds/boss_injured02.wav", 1}, {"music/menu.wav", 1},
  };
  std::vector<ALuint> sources;
  for (const auto& [file, uses] : table) {
    const ALuint buffer = Load(root + file);
    for (int i = 0; i < uses; ++i) {
      ALuint source = 0;
      alGenSources(1, &source);
      alSourcei(source, AL_BUFFER, ALint(buffer));
      sources.push_back(source);
    }
  }
  alSourcei(sources.back(), AL_LOOPING, AL_TRUE);  // the menu music
  alSourcePlay(sources.back());

  const ALuint prompt = Load(root + "menu/mnuStartDemo.wav");
  ALuint source = 0;
  alGenSources(1, &source);
  alSourcei(source, AL_BUFFER, ALint(prompt));
  alSourcePlay(source);  // the probe ends the process here
  SDL_Delay(100);
  return 0;
}
