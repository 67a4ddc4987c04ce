// Helpers shared by the pack's tests.
#include "pack_reader.h"

#include <ebur128.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "audio/sound_bank.h"
#include "audio/sound_files.h"

namespace packtest {
namespace {

// Searching backwards from index 0 can match only at the start, so the rest of the string is never
// scanned.
bool StartsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

bool In(const std::string& name, std::initializer_list<const char*> list) {
  return std::any_of(list.begin(), list.end(), [&](const char* n) { return name == n; });
}

}  // namespace

// QUILLMARSH_PACK_DIR in the environment measures another pack by the same
// figures (the reproducibility test then fails, as it should).
std::string PackDir() {
  // An empty variable counts as unset and falls back to the path compiled in.
  const char* other = std::getenv("QUILLMARSH_PACK_DIR");
  return other && *other ? other : QUILLMARSH_PACK_DIR;
}
std::string PackPath(const std::string& name) { return PackDir() + "/" + name; }

std::vector<std::string> GameFiles() {
  const std::vector<std::string>& files = GameSoundFiles();
  // An EXPECT, since ASSERT cannot be used in a function that returns a value. The test is marked
  // failed but runs on with an empty list.
  EXPECT_FALSE(files.empty()) << "GameSoundFiles() returned no names: the game's list of sound files is "
                                 "missing, so the pack cannot be checked against it";
  return files;
}

// The first match wins, so narrow names must come before wide prefixes: delimiter.wav would be
// speech if the alphanumerics prefix were tried first. A name that matches nothing becomes a
// player cue, so a new file of another kind needs its own line here.
soundgen::Role RoleOf(const std::string& name) {
  using soundgen::Role;
  if (StartsWith(name, "music/")) return Role::kMusic;
  if (name == "sounds/alphanumerics/delimiter.wav") return Role::kPause;
  if (StartsWith(name, "sounds/alphanumerics/") || StartsWith(name, "menu/")) return Role::kSpeech;
  if (In(name, {"sounds/north.wav", "sounds/east.wav", "sounds/south.wav", "sounds/west.wav",
                "sounds/no_ammo.wav", "sounds/locator_on.wav", "sounds/locator_off.wav",
                "sounds/zombie_level.wav", "sounds/boss_level.wav"}))
    return Role::kSpeech;
  if (name == "sounds/shotgun_fire.wav") return Role::kWeapon;
  if (In(name, {"sounds/locator.wav", "sounds/ammobox.wav"})) return Role::kBeacon;
  if (In(name, {"sounds/rainloop.wav", "sounds/voices.wav", "sounds/horseq.wav"})) return Role::kAmbience;
  if (StartsWith(name, "sounds/thunder0")) return Role::kThunder;
  if (StartsWith(name, "sounds/walk0") || StartsWith(name, "sounds/mud0")) return Role::kFootstep;
  // A trailing dot ends the stem: "sounds/zwalk." matches zwalk.wav but no longer name that starts
  // with zwalk.
  for (const char* prefix : {"sounds/zwalk.", "sounds/Zombie_", "sounds/howl0", "sounds/vocal0", "sounds/mon_",
                             "sounds/boss_death.", "sounds/boss_injured0"})
    if (StartsWith(name, prefix)) return Role::kCreature;
  return Role::kPlayerCue;
}

// Apart from music, the role does not tell whether a file loops: rainloop.wav and voices.wav are
// both ambience, but only the first is a loop. The loops test expects seven names to pass.
bool IsLoop(const std::string& name) {
  return RoleOf(name) == soundgen::Role::kMusic ||
         In(name, {"sounds/locator.wav", "sounds/ammobox.wav", "sounds/rainloop.wav", "sounds/zwalk.wav"});
}

// Kept apart from the role, because one role can hold both kinds: horseq.wav is placed and
// rainloop.wav is not, though both are ambience.
bool IsPositional(const std::string& name) {
  if (StartsWith(name, "music/")) return true;
  for (const char* prefix : {"sounds/locator.", "sounds/ammobox.", "sounds/respawn.", "sounds/horseq.",
                             "sounds/thunder0", "sounds/zwalk.", "sounds/Zombie_", "sounds/howl0",
                             "sounds/vocal0", "sounds/mon_", "sounds/boss_death.", "sounds/boss_injured0"})
    if (StartsWith(name, prefix)) return true;
  return false;
}

bool MayBeLong(const std::string& name) {
  return IsLoop(name) || StartsWith(name, "sounds/thunder0") ||
         In(name, {"sounds/voices.wav", "sounds/horseq.wav"});
}

// Walks the RIFF chunks until it meets "fmt ", which need not come first.
int BitsPerSample(const std::string& path) {
  const std::vector<uint8_t> b = ReadBytes(path);
  // The first chunk follows the 12 bytes of "RIFF", the file size and "WAVE".
  size_t pos = 12;
  while (pos + 8 <= b.size()) {
    // Sizes are little-endian. The top byte is widened to unsigned before the shift, so that a set
    // high bit does not land in the sign of an int.
    const uint32_t size = b[pos + 4] | b[pos + 5] << 8 | b[pos + 6] << 16 | uint32_t(b[pos + 7]) << 24;
    if (std::equal(b.begin() + long(pos), b.begin() + long(pos) + 4, "fmt ") && pos + 8 + 16 <= b.size())
      return b[pos + 8 + 14] | b[pos + 8 + 15] << 8;
    // A chunk of odd size is followed by a pad byte that its size leaves out: a size of 5 moves on
    // by 8 + 5 + 1 = 14.
    pos += 8 + size + (size & 1);
  }
  // Also the answer for a file that cannot be opened, which reads as no bytes.
  return 0;
}

Measured MeasureLoudness(const platform::PcmSound& pcm) {
  ebur128_state* st =
      ebur128_init(unsigned(pcm.channels), static_cast<unsigned long>(pcm.sampleRate),
                   EBUR128_MODE_I | EBUR128_MODE_M | EBUR128_MODE_TRUE_PEAK | EBUR128_MODE_SAMPLE_PEAK);
  if (!st) throw std::runtime_error("libebur128 could not start");
  std::vector<short> frames(pcm.samples.begin(), pcm.samples.end());
  const size_t shortest = size_t(std::lround(soundgen::kShortestMeasureSeconds * pcm.sampleRate));
  // The resize counts samples, not frames, hence the factor of channels.
  if (pcm.frames() < shortest) frames.resize(shortest * size_t(pcm.channels), 0);
  Measured m{};
  m.momentaryMax = -HUGE_VAL;
  // Steps of 10 ms, 441 frames at 44100 Hz. Momentary loudness covers the latest 400 ms, so asking
  // after each step finds the loudest stretch to within 10 ms; one call at the end would see only
  // the tail.
  const size_t total = frames.size() / size_t(pcm.channels), step = size_t(pcm.sampleRate / 100);
  for (size_t at = 0; at < total; at += step) {
    ebur128_add_frames_short(st, frames.data() + at * size_t(pcm.channels), std::min(step, total - at));
    double v = -HUGE_VAL;
    if (ebur128_loudness_momentary(st, &v) == EBUR128_SUCCESS) m.momentaryMax = std::max(m.momentaryMax, v);
  }
  ebur128_loudness_global(st, &m.lufs);
  // The louder channel sets each peak; channels are not averaged.
  double tp = 0, sp = 0;
  for (unsigned c = 0; c < unsigned(pcm.channels); ++c) {
    double v = 0;
    ebur128_true_peak(st, c, &v);
    tp = std::max(tp, v);
    ebur128_sample_peak(st, c, &v);
    sp = std::max(sp, v);
  }
  ebur128_destroy(&st);
  // The floor of 1e-12 keeps the logarithm finite, so digital silence reads -240 dB.
  m.truePeakDb = 20 * std::log10(std::max(tp, 1e-12));
  m.samplePeakDb = 20 * std::log10(std::max(sp, 1e-12));
  return m;
}

// Peak means the sample peak here, not the true peak. The last return serves a value outside the
// three cases.
double LevelFor(const Measured& m, soundgen::LevelBy by) {
  switch (by) {
    case soundgen::LevelBy::kMomentaryMax: return m.momentaryMax;
    case soundgen::LevelBy::kIntegrated: return m.lufs;
    case soundgen::LevelBy::kPeak: return m.samplePeakDb;
  }
  return m.lufs;
}

// A missing file gives an empty vector and no error, so callers that need the file must check for
// that.
std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace packtest
