// LD_PRELOAD probe for whole-process runs, the same for the game and the
// reference programs. Start-up: with $QUILLMARSH_STARTUP_MARK set, it notes
// when the menu's opening prompt is opened, and at the next alSourcePlay that
// leaves a source playing writes CLOCK_MONOTONIC (ns) to that file and ends
// the process. Threads: with $QUILLMARSH_AL_THREADS set, it appends to that
// file the ids of the threads OpenAL Soft starts while opening the output
// (its mixer), which it leaves unnamed.
#include <AL/al.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <dirent.h>

#include <AL/alc.h>
#include <atomic>
#include <set>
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

std::set<long> Threads() {
  std::set<long> ids;
  if (DIR* dir = opendir("/proc/self/task")) {
    while (dirent* e = readdir(dir))
      if (e->d_name[0] != '.') ids.insert(std::strtol(e->d_name, nullptr, 10));
    closedir(dir);
  }
  return ids;
}

void NoteNewThreads(const std::set<long>& before) {
  const char* file = getenv("QUILLMARSH_AL_THREADS");
  if (!file) return;
  FILE* f = fopen(file, "a");
  if (!f) return;
  for (long id : Threads())
    if (!before.count(id)) std::fprintf(f, "%ld\n", id);
  std::fclose(f);
}

}  // namespace

extern "C" {

ALCdevice* alcOpenDevice(const ALCchar* name) {
  static auto real = Real<ALCdevice* (*)(const ALCchar*)>("alcOpenDevice");
  const std::set<long> before = Threads();
  ALCdevice* device = real(name);
  NoteNewThreads(before);
  return device;
}

ALCcontext* alcCreateContext(ALCdevice* device, const ALCint* attrs) {
  static auto real = Real<ALCcontext* (*)(ALCdevice*, const ALCint*)>("alcCreateContext");
  const std::set<long> before = Threads();
  ALCcontext* context = real(device, attrs);
  NoteNewThreads(before);
  return context;
}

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
  const char* mark = getenv("QUILLMARSH_STARTUP_MARK");
  if (!mark || !promptOpened) return;
  ALint s = AL_INITIAL;
  state(source, AL_SOURCE_STATE, &s);
  if (s != AL_PLAYING) return;
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  if (FILE* f = fopen(mark, "w")) {
    std::fprintf(f, "%lld\n", (long long)now.tv_sec * 1000000000LL + now.tv_nsec);
    std::fclose(f);
  }
  _exit(0);
}
}
