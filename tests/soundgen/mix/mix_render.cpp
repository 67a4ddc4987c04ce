// Replaying the recorded calls: one loopback device per rendering, a buffer
// for every played file it keeps, and the mix rendered up to each call's tick
// before the call is applied.
#include "mix/mix_render.h"

#include <map>
#include <memory>
#include <set>

#include "openal/openal_test_support.h"
#include "platform/error.h"
#include "platform/openal/openal_device.h"
#include "platform/openal/openal_loopback.h"

namespace mixcheck {
namespace {

using platform::openal::OpenALLoopbackDevice;

// The algorithm the game asks for follows from the buffer's flags.
platform::BufferDescription DescriptionOf(const fake::SoundCall& create) {
  // A recorded create holds the flags first and the size in bytes second; at() throws on a record
  // too short to hold them.
  const auto flags = uint32_t(create.values.at(0));
  const auto bytes = uint32_t(create.values.at(1));
  return {flags, bytes, (flags & platform::kBufCtrl3D) ? "DS3DALG_HRTF_FULL" : "DS3DALG_DEFAULT"};
}

}  // namespace

// The length follows from the session's ticks alone and not from `keep`, so the whole mix and the
// rendering of a single cue line up frame for frame.
std::vector<float> RenderSession(const Session& session, const std::string& packDir,
                                 const std::function<bool(const std::string& file)>& keep) {
  openal_test::UseTestConfig();
  auto device = OpenALLoopbackDevice::Open(true, kRate);
  const OpenALOutputReport report = ReportOpenALOutput(*device);
  if (!report.hrtfEnabled)
    throw platform::Error(platform::kErrNoDriver, "OpenAL", "HRTF was not granted: " + report.hrtfStatusText);
  auto primary = device->CreatePrimaryBuffer({platform::kBufPrimary | platform::kBufCtrl3D, 0, ""});
  platform::Listener& listener = primary->GetListener();

  // Ids played at least once: a buffer that never sounds needs no file loaded.
  std::set<int> played;
  for (const fake::SoundCall& c : session.calls)
    if (c.op == "play") played.insert(c.buffer);

  std::vector<float> out;
  out.reserve(FrameOf(session.end, session.start) * 2 + 2);
  // Brings the output up to a tick, clamped to the session's end. The target is counted from the
  // session's start and not added up from steps, so rounding cannot build up: ten steps of 1 ms at
  // 44 frames would give 440 frames, where 10 ms is 441. Calls that share a tick land on the same
  // frame.
  auto renderTo = [&](uint32_t tick) {
    const size_t want = FrameOf(std::min(tick, session.end), session.start), have = out.size() / 2;
    if (want <= have) return;
    const std::vector<float> more = device->Render(int(want - have));
    out.insert(out.end(), more.begin(), more.end());
  };

  std::map<int, std::unique_ptr<platform::SoundBuffer>> buffers;
  for (const fake::SoundCall& c : session.calls) {
    if (c.op == "listener.position") {
      renderTo(c.tick);
      listener.SetPosition(float(c.values[0]), float(c.values[1]), float(c.values[2]));
    } else if (c.op == "listener.orientation") {
      renderTo(c.tick);
      listener.SetOrientation(float(c.values[0]), float(c.values[1]), float(c.values[2]), float(c.values[3]),
                              float(c.values[4]), float(c.values[5]));
    } else if (c.op == "listener.velocity") {
      renderTo(c.tick);
      listener.SetVelocity(float(c.values[0]), float(c.values[1]), float(c.values[2]));
    } else if (c.op == "create") {
      if (played.count(c.buffer) && keep(c.file))
        buffers[c.buffer] = device->CreateSoundBufferFromFile(packDir + "/" + c.file, DescriptionOf(c));
    } else {
      auto it = buffers.find(c.buffer);
      // Calls on a buffer that `keep` refused, or that was already released, end here; the
      // listener calls above apply to every rendering.
      if (it == buffers.end()) continue;
      platform::SoundBuffer& b = *it->second;
      // The sound before this tick has to be rendered first: a stop or release applied earlier
      // would cut off what was still playing.
      renderTo(c.tick);
      if (c.op == "play") b.Play(int32_t(c.values.at(0)));
      else if (c.op == "stop") b.Stop();
      else if (c.op == "rewind") b.SetCurrentPosition(int32_t(c.values.at(0)));
      else if (c.op == "volume") b.SetVolume(int32_t(c.values.at(0)));
      else if (c.op == "position")
        b.Get3DControl().SetPosition(float(c.values[0]), float(c.values[1]), float(c.values[2]));
      else if (c.op == "mindistance") b.Get3DControl().SetMinDistance(float(c.values.at(0)));
      else if (c.op == "release") buffers.erase(it);
    }
  }
  // Whatever still sounds after the last call fills the rest up to the session's end.
  renderTo(session.end);
  return out;
}

}  // namespace mixcheck
