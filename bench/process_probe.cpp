// LD_PRELOAD probe for start-up: notes when the menu's opening prompt is
// opened, and at the next alSourcePlay that leaves a source playing writes
// CLOCK_MONOTONIC (ns) to $QUILLMARSH_STARTUP_MARK and ends the process.
// The game and the floor program are measured with the very same probe.
#include <AL/al.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

std::atomic<bool> promptOpened{false};

void NotePath(const char* path) {
  if (path && strcasestr(path, "menu/mnuStartDemo.wav")) promptOpened = true;
}

template <typename F>
F Real(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

FILE* fopen(const char* path, const char* mode) {
  static auto real = Real<FILE* (*)(const char*, const char*)>("fopen");
  NotePath(path);
  return real(path, mode);
}

FILE* fopen64(const char* path, const char* mode) {
  static auto real = Real<FILE* (*)(const char*, const char*)>("fopen64");
  NotePath(path);
  return real(path, mode);
}

int open(const char* path, int flags, ...) {
  static auto real = Real<int (*)(const char*, int, ...)>("open");
  NotePath(path);
  va_list args;
  va_start(args, flags);
  const mode_t mode = (flags & O_CREAT) ? mode_t(va_arg(args, int)) : 0;
  va_end(args);
  return real(path, flags, mode);
}

int open64(const char* path, int flags, ...) {
  static auto real = Real<int (*)(const char*, int, ...)>("open64");
  NotePath(path);
  va_list args;
  va_start(args, flags);
  const mode_t mode = (flags & O_CREAT) ? mode_t(va_arg(args, int)) : 0;
  va_end(args);
  return real(path, flags, mode);
}

void alSourcePlay(ALuint source) {
  static auto real = Real<void (*)(ALuint)>("alSourcePlay");
  static auto state = Real<void (*)(ALuint, ALenum, ALint*)>("alGetSourcei");
  real(source);
  if (!promptOpened) return;
  ALint s = AL_INITIAL;
  state(source, AL_SOURCE_STATE, &s);
  if (s != AL_PLAYING) return;
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  if (const char* mark = getenv("QUILLMARSH_STARTUP_MARK")) {
    if (FILE* f = fopen(mark, "w")) {
      std::fprintf(f, "%lld\n", (long long)now.tv_sec * 1000000000LL + now.tv_nsec);
      std::fclose(f);
    }
  }
  _exit(0);
}
}
