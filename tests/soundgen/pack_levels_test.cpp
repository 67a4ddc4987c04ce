// Levels of the pack: each file at its role's loudness, the plan's distances
// between roles, no clipped or over-hot peaks, speech that stands clear of
// the rain, and spoken words that are really words.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "pack_reader.h"
#include "spectrum.h"

namespace {

using packtest::GameFiles;
using packtest::PackPath;
using soundgen::Role;

// Loads and measures the file afresh on each call, with nothing cached, so keep the result when
// several readings are needed.
packtest::Measured LevelsOf(const std::string& name) {
  return packtest::MeasureLoudness(platform::LoadWavFile(PackPath(name)));
}

TEST(SoundPackLevels, EveryFileAtItsRolesLevel) {
  for (const std::string& name : GameFiles()) {
    const soundgen::LevelTarget target = soundgen::TargetOf(packtest::RoleOf(name));
    // Targets stated as a peak are passed over here; the delimiter's peak is compared with its
    // target in its own test below.
    if (target.by == soundgen::LevelBy::kPeak) continue;
    SCOPED_TRACE(name);
    EXPECT_NEAR(packtest::LevelFor(LevelsOf(name), target.by), target.value, 0.5);
  }
}

TEST(SoundPackLevels, TheShotStandsAboveFootstepsAndThunder) {
  // Momentary maxima, the loudest 400 ms of each.
  const double shot = LevelsOf("sounds/shotgun_fire.wav").momentaryMax;
  // Starting from minus infinity lets the first file found set the maximum; loudness readings are
  // normally negative, so a start of 0 would beat them.
  double footstep = -HUGE_VAL, thunder = -HUGE_VAL;
  int footsteps = 0, thunders = 0;
  for (const std::string& name : GameFiles()) {
    const Role role = packtest::RoleOf(name);
    if (role == Role::kFootstep) footstep = std::max(footstep, LevelsOf(name).momentaryMax), ++footsteps;
    if (role == Role::kThunder) thunder = std::max(thunder, LevelsOf(name).momentaryMax), ++thunders;
  }
  // These counts must hold before the differences are taken: with no footstep found the maximum
  // would still be minus infinity, and the comparison below would pass on nothing.
  ASSERT_EQ(footsteps, 8);
  ASSERT_EQ(thunders, 3);
  std::printf("shot %.1f LUFS, loudest footstep %.1f (%.1f LU under), loudest thunder %.1f (%.1f LU under)\n", shot,
              footstep, shot - footstep, thunder, shot - thunder);
  EXPECT_GE(shot - footstep, soundgen::kShotOverFootstepLu);
  EXPECT_GE(shot - thunder, soundgen::kShotOverThunderLu);
}

TEST(SoundPackLevels, NoClippingAndPeaksBelowTheLimits) {
  for (const std::string& name : GameFiles()) {
    SCOPED_TRACE(name);
    const platform::PcmSound pcm = platform::LoadWavFile(PackPath(name));
    const auto extreme = std::minmax_element(pcm.samples.begin(), pcm.samples.end());
    // Both limits are strict, so samples must lie within -32766 to 32766; a single one at either
    // rail fails the file.
    EXPECT_GT(*extreme.first, -32767);
    EXPECT_LT(*extreme.second, 32767);
    const packtest::Measured m = packtest::MeasureLoudness(pcm);
    EXPECT_LE(m.samplePeakDb, soundgen::kSamplePeakDbfs + 0.01);
    EXPECT_LE(m.truePeakDb, soundgen::kTruePeakDbtp + 0.01);
  }
}

TEST(SoundPackLevels, PauseIsASoftTickAndAboutThreeHundredMilliseconds) {
  const platform::PcmSound pcm = platform::LoadWavFile(PackPath("sounds/alphanumerics/delimiter.wav"));
  // The larger magnitude of the two extremes: a lowest sample of -1200 and a highest of 900 give
  // 1200. Widening to int keeps the magnitude of -32768 representable.
  const int peak = std::max(std::abs(int(*std::min_element(pcm.samples.begin(), pcm.samples.end()))),
                            int(*std::max_element(pcm.samples.begin(), pcm.samples.end())));
  EXPECT_NEAR(20 * std::log10(peak / 32767.0), soundgen::TargetOf(Role::kPause).value, 0.5);
  EXPECT_NEAR(pcm.seconds(), 0.3, 0.02);
}

TEST(SoundPackLevels, SpeechClearsTheRainInTheOctavesOfIntelligibility) {
  // Both play at full volume, so the files' own levels are the game's. The
  // long-term spectrum of all the game's words against the rain's.
  const packtest::Samples rain = packtest::MonoOf(platform::LoadWavFile(PackPath("sounds/rainloop.wav")));
  // The words are joined end to end, so each octave gets one level for all speech together rather
  // than one per word.
  packtest::Samples speech;
  for (const std::string& name : GameFiles()) {
    if (packtest::RoleOf(name) != Role::kSpeech) continue;
    const packtest::Samples words = packtest::MonoOf(platform::LoadWavFile(PackPath(name)));
    speech.insert(speech.end(), words.begin(), words.end());
  }
  // More than 441000 mono samples, ten seconds at 44.1 kHz, so the comparison cannot run on an
  // empty or tiny selection.
  ASSERT_GT(speech.size(), 44100u * 10);
  for (const double octave : {1000.0, 2000.0, 4000.0}) {
    const double clear = packtest::OctaveLevelDb(speech, 44100, octave) - packtest::OctaveLevelDb(rain, 44100, octave);
    std::printf("speech over the rain in the %.0f Hz octave: %.1f dB\n", octave, clear);
    // 10 dB means ten times the rain's power, and each of the three octaves must reach it alone; a
    // strong one cannot make up for a weak one.
    EXPECT_GE(clear, 10.0) << "in the " << octave << " Hz octave";
  }
}

// RMS of consecutive 10 ms windows.
std::vector<double> WindowRms(const platform::PcmSound& pcm) {
  // The window is counted in interleaved samples: at 44100 Hz that is 441 for mono and 882 for
  // stereo.
  const size_t w = size_t(pcm.sampleRate / 100) * size_t(pcm.channels);
  std::vector<double> rms;
  // Only whole windows count: a remainder under 10 ms is dropped, and a clip shorter than one
  // window gives an empty result.
  for (size_t start = 0; start + w <= pcm.samples.size(); start += w) {
    double sum = 0;
    // Converting to double first avoids integer overflow, since two squares of -32768 already
    // exceed a 32-bit int.
    for (size_t i = start; i < start + w; ++i) sum += double(pcm.samples[i]) * pcm.samples[i];
    rms.push_back(std::sqrt(sum / double(w)));
  }
  return rms;
}

TEST(SoundPackLevels, SpeechIsNeitherEmptyNorMostlySilenceAndTrimmedTight) {
  int checked = 0;
  for (const std::string& name : GameFiles()) {
    if (packtest::RoleOf(name) != Role::kSpeech) continue;
    SCOPED_TRACE(name);
    ++checked;
    const platform::PcmSound pcm = platform::LoadWavFile(PackPath(name));
    EXPECT_GE(pcm.seconds(), 0.15);
    const std::vector<double> rms = WindowRms(pcm);
    // Needed before the maximum is dereferenced and before the division by the number of windows.
    ASSERT_FALSE(rms.empty());
    const double loudest = *std::max_element(rms.begin(), rms.end());
    // In 16-bit steps, so 100 is about -50 dBFS; the relative thresholds below would mean little
    // on a clip of faint noise.
    ASSERT_GT(loudest, 100.0) << "no speech in the clip";
    // Dividing by 31.6 sets the threshold 30 dB under the loudest window: with a loudest of 3160,
    // windows above 100 count as sounding.
    const double sounding = double(std::count_if(rms.begin(), rms.end(), [&](double r) { return r > loudest / 31.6; }));
    EXPECT_GE(sounding / double(rms.size()), 0.6) << "mostly silence";
    // Spoken coordinates must run together: at most 20 ms of near-silence at either end.
    const auto audible = [&](double r) { return r > loudest / 178.0; };
    // Here the threshold is 45 dB down (a factor of 178). The index of the first audible window is
    // the number of quiet ones before it, and the loudest window always qualifies, so the search
    // succeeds.
    const size_t lead = size_t(std::find_if(rms.begin(), rms.end(), audible) - rms.begin());
    const size_t trail = size_t(std::find_if(rms.rbegin(), rms.rend(), audible) - rms.rbegin());
    EXPECT_LE(lead, 2u);
    EXPECT_LE(trail, 2u);
  }
  // A lower bound, so words can be added freely, while a role lookup that stopped finding speech
  // would not pass unnoticed.
  EXPECT_GE(checked, 41);  // numbers, words, compass, menu, level and spoken cues
}

}  // namespace
