// Levels of the pack: each file at its category's R128 loudness, no clipped
// or over-hot peaks, and spoken words that are really words.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "pack_reader.h"

namespace {

using packtest::GameFiles;
using packtest::PackPath;
using soundgen::Category;

TEST(SoundPackLevels, LoudnessWithinOneLuOfItsCategoryTarget) {
  for (const std::string& name : GameFiles()) {
    const Category c = packtest::CategoryOf(name);
    if (c == Category::kPause) continue;
    SCOPED_TRACE(name);
    const packtest::Measured m = packtest::MeasureLoudness(platform::LoadWavFile(PackPath(name)));
    EXPECT_NEAR(m.lufs, soundgen::TargetLufs(c), 1.0);
  }
}

TEST(SoundPackLevels, NoClippingAndPeaksBelowTheLimits) {
  for (const std::string& name : GameFiles()) {
    SCOPED_TRACE(name);
    const platform::PcmSound pcm = platform::LoadWavFile(PackPath(name));
    const auto extreme = std::minmax_element(pcm.samples.begin(), pcm.samples.end());
    EXPECT_GT(*extreme.first, -32767);
    EXPECT_LT(*extreme.second, 32767);
    const packtest::Measured m = packtest::MeasureLoudness(pcm);
    EXPECT_LE(m.samplePeakDb, soundgen::kSamplePeakDbfs + 0.01);
    EXPECT_LE(m.truePeakDb, soundgen::kTruePeakDbtp + 0.01);
  }
}

TEST(SoundPackLevels, PauseTickIsSoftAndShort) {
  const platform::PcmSound pcm = platform::LoadWavFile(PackPath("sounds/alphanumerics/delimiter.wav"));
  const int peak = std::max(std::abs(int(*std::min_element(pcm.samples.begin(), pcm.samples.end()))),
                            int(*std::max_element(pcm.samples.begin(), pcm.samples.end())));
  EXPECT_NEAR(20 * std::log10(peak / 32767.0), soundgen::kPausePeakDbfs, 0.5);
  EXPECT_LE(pcm.seconds(), 0.3);
}

// RMS of consecutive 10 ms windows.
std::vector<double> WindowRms(const platform::PcmSound& pcm) {
  const size_t w = size_t(pcm.sampleRate / 100) * size_t(pcm.channels);
  std::vector<double> rms;
  for (size_t start = 0; start + w <= pcm.samples.size(); start += w) {
    double sum = 0;
    for (size_t i = start; i < start + w; ++i) sum += double(pcm.samples[i]) * pcm.samples[i];
    rms.push_back(std::sqrt(sum / double(w)));
  }
  return rms;
}

TEST(SoundPackLevels, SpeechIsNeitherEmptyNorMostlySilenceAndTrimmedTight) {
  int checked = 0;
  for (const std::string& name : GameFiles()) {
    if (packtest::CategoryOf(name) != Category::kSpeech) continue;
    SCOPED_TRACE(name);
    ++checked;
    const platform::PcmSound pcm = platform::LoadWavFile(PackPath(name));
    EXPECT_EQ(pcm.sampleRate, 16000);
    EXPECT_GE(pcm.seconds(), 0.15);
    const std::vector<double> rms = WindowRms(pcm);
    ASSERT_FALSE(rms.empty());
    const double loudest = *std::max_element(rms.begin(), rms.end());
    ASSERT_GT(loudest, 100.0) << "no speech in the clip";
    const double sounding = double(std::count_if(rms.begin(), rms.end(), [&](double r) { return r > loudest / 31.6; }));
    EXPECT_GE(sounding / double(rms.size()), 0.6) << "mostly silence";
    // Spoken coordinates must run together: at most 20 ms of near-silence at either end.
    const auto audible = [&](double r) { return r > loudest / 178.0; };
    const size_t lead = size_t(std::find_if(rms.begin(), rms.end(), audible) - rms.begin());
    const size_t trail = size_t(std::find_if(rms.rbegin(), rms.rend(), audible) - rms.rbegin());
    EXPECT_LE(lead, 2u);
    EXPECT_LE(trail, 2u);
  }
  EXPECT_GE(checked, 41);  // numbers, words, compass, menu, level and spoken cues
}

}  // namespace
