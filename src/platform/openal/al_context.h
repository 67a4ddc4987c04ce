// One open OpenAL Soft device with its context: making it current, the
// lost-device check, the decoded-sound cache and the closing that
// ShutdownOpenAL performs. Buffers share it, so it outlives them.
#pragma once

#include <AL/al.h>
#include <AL/alc.h>

#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <utility>

namespace platform::openal {

// Throws platform::Error (source "OpenAL") when the current context has an
// error pending; `what` names the step for the player's message.
void CheckAlError(const char* what);

class AlContext {
 public:
  // Takes ownership of both; registers itself for ShutdownOpenAL.
  static std::shared_ptr<AlContext> Adopt(ALCdevice* device, ALCcontext* context, bool loopback);
  ~AlContext();
  AlContext(const AlContext&) = delete;
  AlContext& operator=(const AlContext&) = delete;

  ALCdevice* device() const { return device_; }
  bool loopback() const { return loopback_; }
  bool closed() const { return context_ == nullptr; }

  void MakeCurrent();
  // Throws kErrDeviceLost when the device was closed or disconnected.
  // Cheap: one ALC query, asked on every status read of the game's loops.
  void ThrowIfLost();

  // The AL buffer holding the sound of `path`, decoded (and, for `mono`,
  // mixed down) on first use only.
  ALuint SoundOf(const std::string& path, bool mono, int* channels);

  void AddSource(ALuint source) { sources_.insert(source); }
  void RemoveSource(ALuint source) { sources_.erase(source); }

  // Deletes every source and buffer, destroys the context and closes the
  // device; objects that still point here then do nothing.
  void Close();
  static void CloseAll();

 private:
  AlContext(ALCdevice* device, ALCcontext* context, bool loopback);

  struct CachedSound {
    ALuint buffer = 0;
    int channels = 0;
  };

  ALCdevice* device_;
  ALCcontext* context_;
  bool loopback_;
  bool canReportConnection_;
  std::map<std::pair<std::string, bool>, CachedSound> cache_;
  std::unordered_set<ALuint> sources_;
};

}  // namespace platform::openal
