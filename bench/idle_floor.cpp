// The idle-CPU floor: what any program in the game's place must spend while
// nothing happens. A window, the yield the game uses (SDL_WaitEventTimeout
// for at most 1 ms), and the default OpenAL output opened as the game opens
// it (HRTF asked for, the short period from alsoft.conf beside it) with the
// menu music looping from a 3D source. "silent" plays nothing; "lean" waits
// without the SDL_PollEvent in front of the wait.
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <SDL.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
  bool silent = false, lean = false;
  for (int i = 1; i < argc; ++i) {
    silent = silent || std::strcmp(argv[i], "silent") == 0;
    lean = lean || std::strcmp(argv[i], "lean") == 0;
  }
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Window* window = SDL_CreateWindow("idle floor", 0, 0, 210, 31, SDL_WINDOW_SHOWN);
  if (!window) return 1;

  ALCdevice* device = alcOpenDevice(nullptr);
  if (!device) return 1;
  const ALCint attrs[] = {ALC_HRTF_SOFT, ALC_TRUE, 0};
  ALCcontext* context = alcCreateContext(device, attrs);
  if (!context || !alcMakeContextCurrent(context)) return 1;

  if (!silent) {
    char exe[4096];
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    std::string path(exe, size_t(n > 0 ? n : 0));
    path = path.substr(0, path.rfind('/')) + "/music/menu.wav";
    SDL_AudioSpec wave;
    Uint8* data = nullptr;
    Uint32 bytes = 0;
    if (!SDL_LoadWAV(path.c_str(), &wave, &data, &bytes)) {
      std::fprintf(stderr, "idle_floor: %s\n", SDL_GetError());
      return 1;
    }
    ALuint buffer = 0, source = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, wave.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, data,
                 ALsizei(bytes), wave.freq);
    SDL_FreeWAV(data);
    alGenSources(1, &source);
    alSourcei(source, AL_BUFFER, ALint(buffer));
    alSourcei(source, AL_LOOPING, AL_TRUE);
    alSource3f(source, AL_POSITION, 10.0f, 0.0f, -30.0f);
    alSourcePlay(source);
  }

  for (;;) {
    SDL_Event event;
    if (lean) {  // one wait that pumps, then drain what it gathered without pumping again
      if (!SDL_WaitEventTimeout(&event, 1)) continue;
      if (event.type == SDL_QUIT) return 0;
      while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0)
        if (event.type == SDL_QUIT) return 0;
      continue;
    }
    while (SDL_PollEvent(&event)) {
      if (event.type == SDL_QUIT) return 0;
    }
    if (SDL_WaitEventTimeout(&event, 1) && event.type == SDL_QUIT) return 0;
  }
}
