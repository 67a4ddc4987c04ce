// The shared state of one OpenAL device: current-context switching, the
// disconnect check, the cache of decoded sounds and orderly closing.
#include "platform/openal/al_context.h"

#include <AL/alext.h>

#include <algorithm>
#include <bit>
#include <vector>

#include "platform/error.h"
#include "platform/wav_file.h"

namespace platform::openal {
namespace {

// Every device still open, for ShutdownOpenAL; and the one whose context is
// current (OpenAL calls act on the current context).
std::vector<std::weak_ptr<AlContext>>& OpenContexts() {
  static std::vector<std::weak_ptr<AlContext>> contexts;
  return contexts;
}
AlContext* currentContext = nullptr;

ALenum FormatFor(int channels) { return channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16; }

}  // namespace

void CheckAlError(const char* what) {
  const ALenum error = alGetError();
  if (error == AL_NO_ERROR) return;
  const int32_t code = error == AL_OUT_OF_MEMORY ? kErrOutOfMemory
                       : error == AL_INVALID_VALUE ? kErrInvalidParam
                                                   : kErrGeneric;
  const char* reason = alGetString(error);
  throw Error(code, "OpenAL",
              std::string(what) + " failed (" + (reason ? reason : "unknown OpenAL error") + ")");
}

std::shared_ptr<AlContext> AlContext::Adopt(ALCdevice* device, ALCcontext* context, bool loopback) {
  std::shared_ptr<AlContext> shared(new AlContext(device, context, loopback));
  auto& open = OpenContexts();
  std::erase_if(open, [](const std::weak_ptr<AlContext>& c) { return c.expired(); });
  open.push_back(shared);
  return shared;
}

AlContext::AlContext(ALCdevice* device, ALCcontext* context, bool loopback)
    : device_(device), context_(context), loopback_(loopback),
      canReportConnection_(alcIsExtensionPresent(device, "ALC_EXT_disconnect") == ALC_TRUE) {
  MakeCurrent();
  // Full loudness within a sound's minimum distance, inverse fall-off beyond.
  alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
  alDopplerFactor(1.0f);
  alGetError();
}

AlContext::~AlContext() { Close(); }

void AlContext::MakeCurrent() {
  if (currentContext == this || closed()) return;
  alcMakeContextCurrent(context_);
  currentContext = this;
}

void AlContext::ThrowIfLost() {
  if (closed()) throw Error(kErrDeviceLost, "OpenAL", "The sound device was closed");
  if (!canReportConnection_) return;
  ALCint connected = ALC_TRUE;
  alcGetIntegerv(device_, ALC_CONNECTED, 1, &connected);
  if (connected == ALC_FALSE)
    throw Error(kErrDeviceLost, "OpenAL", "The sound device was disconnected");
}

ALuint AlContext::SoundOf(const std::string& path, bool mono, int* channels) {
  const auto key = std::make_pair(path, mono);
  if (auto found = cache_.find(key); found != cache_.end()) {
    *channels = found->second.channels;
    return found->second.buffer;
  }
  const WavFile file = ReadWavFile(path);  // its errors reach the game as they are
  // 16-bit samples in the file's own (little-endian) order go to OpenAL as
  // they lie in the file: the pack is tens of megabytes, and a second copy
  // of it is most of the start-up's time. Others are converted first.
  PcmSound pcm;
  const void* samples = file.view.data;
  size_t bytes = file.view.bytes;
  int channelCount = file.view.channels;
  const bool asInFile = file.view.bits == 16 && std::endian::native == std::endian::little &&
                        !(mono && channelCount == 2);
  if (!asInFile) {
    pcm = DecodeWav(file.view);
    if (mono && pcm.channels == 2) pcm = pcm.MixedToMono();
    samples = pcm.samples.data();
    bytes = pcm.samples.size() * sizeof(int16_t);
    channelCount = pcm.channels;
  }

  MakeCurrent();
  alGetError();
  ALuint buffer = 0;
  alGenBuffers(1, &buffer);
  CheckAlError("Making room for a sound");
  alBufferData(buffer, FormatFor(channelCount), samples, ALsizei(bytes), file.view.sampleRate);
  if (alGetError() != AL_NO_ERROR) {
    alDeleteBuffers(1, &buffer);
    throw Error(kErrOutOfMemory, "OpenAL", "Not enough memory for the sound of " + path);
  }
  cache_.emplace(key, CachedSound{buffer, channelCount});
  *channels = channelCount;
  return buffer;
}

void AlContext::Close() {
  if (closed()) return;
  MakeCurrent();
  for (ALuint source : sources_) {
    alSourceStop(source);
    alDeleteSources(1, &source);
  }
  sources_.clear();
  for (auto& [key, sound] : cache_) alDeleteBuffers(1, &sound.buffer);
  cache_.clear();
  alcMakeContextCurrent(nullptr);
  currentContext = nullptr;
  alcDestroyContext(context_);
  context_ = nullptr;
  // Closing is what finalises the wave backend's output file.
  alcCloseDevice(device_);
  device_ = nullptr;
}

void AlContext::CloseAll() {
  auto& open = OpenContexts();
  for (auto& weak : open)
    if (auto context = weak.lock()) context->Close();
  open.clear();
}

}  // namespace platform::openal
