// Clean ends, file by file over the whole pack: every one-shot dies away in a
// fade (its last 10 ms 60 dB under its loudest 10 ms, the words' 45 dB), none
// stops from above -60 dBFS within 10 ms, none falls into digital silence and
// comes back, and every loop runs on through its join without a dip.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "audio/learn_files.h"
#include "pack_reader.h"

namespace {

using packtest::GameFiles;
using packtest::PackPath;

constexpr double kEndSeconds = 0.01;           // the stretch before the last sample
constexpr double kEndUnderPeakDb = -60.0;      // where a sound's fade has reached by then
constexpr double kWordEndUnderPeakDb = -45.0;  // a word keeps its own ending
constexpr double kEndDbfs = -60.0;             // nothing louder stops within those 10 ms
constexpr double kLongestZeroRunSeconds = 0.001;
constexpr double kJoinWindowSeconds = 0.01;
constexpr double kJoinDipDb = 6.0;
constexpr int kLoops = 7;  // locator, ammo box, rain, zombie walk and the three music loops

double Db(double amplitude) { return amplitude > 0 ? 20 * std::log10(amplitude) : -300.0; }

// What a file's ends and inside measure, in its 16-bit samples: the loudest
// sample of all channels per frame, so a gap is silence on every channel.
struct Ends {
  double peakDbfs = -300;
  double endDbfs = -300;      // loudest sample in the 10 ms before the last non-zero frame
  double endUnderPeak = 0;    // their mean square, dB re the loudest 10 ms
  double longestGapMs = 0;    // the longest run of all-zero frames inside (circularly for a loop)
  double joinUnderQuietest = 0;  // a loop: the 20 ms across its join, dB re its quietest 20 ms elsewhere
  size_t frames = 0;
};

std::vector<int> FrameMagnitudes(const platform::PcmSound& pcm) {
  const size_t ch = size_t(pcm.channels), n = pcm.frames();
  std::vector<int> m(n, 0);
  for (size_t i = 0; i < n; ++i)
    for (size_t c = 0; c < ch; ++c) m[i] = std::max(m[i], std::abs(int(pcm.samples[i * ch + c])));
  return m;
}

// Over every channel, in steps of 16 bits.
double MeanSquare(const platform::PcmSound& pcm, size_t from, size_t count) {
  double sum = 0;
  const size_t ch = size_t(pcm.channels);
  for (size_t i = from * ch; i < (from + count) * ch; ++i) sum += double(pcm.samples[i]) * pcm.samples[i];
  return count ? sum / double(count * ch) : 0.0;
}

double MeanSquare(const std::vector<double>& x, size_t from, size_t count) {
  double sum = 0;
  for (size_t i = 0; i < count; ++i) {
    const double v = x[(from + i) % x.size()];
    sum += v * v;
  }
  return sum / double(count);
}

Ends Measure(const platform::PcmSound& pcm, bool loop) {
  Ends e;
  const std::vector<int> m = FrameMagnitudes(pcm);
  const size_t n = m.size();
  e.frames = n;
  const int peak = *std::max_element(m.begin(), m.end());
  if (peak == 0) return e;
  e.peakDbfs = Db(peak / 32768.0);
  const size_t first = size_t(std::find_if(m.begin(), m.end(), [](int v) { return v > 0; }) - m.begin());
  const size_t stop = n - size_t(std::find_if(m.rbegin(), m.rend(), [](int v) { return v > 0; }) - m.rbegin());
  const size_t endLength = std::min(stop, size_t(std::lround(kEndSeconds * pcm.sampleRate)));
  const int endPeak = *std::max_element(m.begin() + long(stop - endLength), m.begin() + long(stop));
  e.endDbfs = Db(endPeak / 32768.0);
  double loudest = 0;
  const size_t w = size_t(std::lround(kEndSeconds * pcm.sampleRate));
  for (size_t at = 0; at + w <= n; at += w / 10) loudest = std::max(loudest, MeanSquare(pcm, at, w));
  e.endUnderPeak = 10 * std::log10(std::max(MeanSquare(pcm, stop - endLength, endLength), 1e-30) / loudest);
  // A loop's silence is measured round its circle: the end runs into the start.
  size_t run = 0, longest = 0;
  const size_t from = loop ? 0 : first, to = loop ? 2 * n : stop;
  for (size_t i = from; i < to; ++i) {
    run = m[i % n] == 0 ? run + 1 : 0;
    longest = std::max(longest, std::min(run, n));
  }
  e.longestGapMs = 1000.0 * double(longest) / pcm.sampleRate;
  if (loop) {
    std::vector<double> mono(n, 0.0);
    for (size_t i = 0; i < n; ++i)
      for (int c = 0; c < pcm.channels; ++c) mono[i] += pcm.samples[i * size_t(pcm.channels) + size_t(c)];
    // Windows of 20 ms every 10 ms, none of them touching the join's own.
    const size_t w = size_t(std::lround(kJoinWindowSeconds * pcm.sampleRate));
    double quietest = HUGE_VAL;
    for (size_t at = w; at + 3 * w <= n; at += w) quietest = std::min(quietest, MeanSquare(mono, at, 2 * w));
    const double join = MeanSquare(mono, n - w, 2 * w);
    e.joinUnderQuietest = 10 * std::log10(std::max(join, 1e-30) / std::max(quietest, 1e-30));
  }
  return e;
}

struct Row {
  std::string name;
  bool loop, words;
  Ends ends;
};

const std::vector<Row>& Table() {
  static const std::vector<Row> rows = [] {
    std::vector<Row> out;
    std::vector<std::string> names = GameFiles();
    names.insert(names.end(), OptionalSoundFiles().begin(), OptionalSoundFiles().end());
    for (const std::string& name : names) {
      const bool loop = packtest::IsLoop(name);
      const bool words = packtest::RoleOf(name) == soundgen::Role::kSpeech;
      out.push_back({name, loop, words, Measure(platform::LoadWavFile(PackPath(name)), loop)});
    }
    std::printf("%-42s %7s %9s %9s %7s %9s\n", "file", "peak", "end dBFS", "end/peak", "gap ms", "join/min");
    for (const Row& r : out) {
      std::printf("%-42s %7.1f %9.1f %9.1f %7.1f", r.name.c_str(), r.ends.peakDbfs, r.ends.endDbfs,
                  r.ends.endUnderPeak, r.ends.longestGapMs);
      if (r.loop) std::printf(" %9.1f", r.ends.joinUnderQuietest);
      std::printf("\n");
    }
    return out;
  }();
  return rows;
}

TEST(SoundPackEnds, EveryOneShotFadesBelowItsPeakBeforeItsLastSample) {
  int checked = 0;
  for (const Row& r : Table()) {
    if (r.loop) continue;
    ++checked;
    const double wanted = r.words ? kWordEndUnderPeakDb : kEndUnderPeakDb;
    EXPECT_LE(r.ends.endUnderPeak, wanted) << r.name << ": its last 10 ms are still "
                                           << -r.ends.endUnderPeak << " dB under its peak, not " << -wanted;
  }
  EXPECT_EQ(checked, int(Table().size()) - kLoops);
}

TEST(SoundPackEnds, NothingStopsFromAboveMinusSixtyDbfsWithinTenMs) {
  for (const Row& r : Table()) {
    if (r.loop) continue;
    EXPECT_LE(r.ends.endDbfs, kEndDbfs) << r.name << " stops from " << r.ends.endDbfs << " dBFS";
  }
}

TEST(SoundPackEnds, NoSoundHasAGapOfDigitalSilenceInsideIt) {
  for (const Row& r : Table())
    EXPECT_LT(r.ends.longestGapMs, 1000 * kLongestZeroRunSeconds)
        << r.name << " falls silent for " << r.ends.longestGapMs << " ms and comes back";
}

TEST(SoundPackEnds, LoopsRunThroughTheirJoinWithoutAFade) {
  // A loop is not faded at its ends: across the join it is no quieter than
  // its quietest moment elsewhere (a pulse's decay may lose a few dB more).
  int loops = 0;
  for (const Row& r : Table()) {
    if (!r.loop) continue;
    ++loops;
    EXPECT_GE(r.ends.joinUnderQuietest, -kJoinDipDb) << r.name << " dips at its join";
  }
  EXPECT_EQ(loops, kLoops);
}

TEST(SoundPackEnds, TheMeasuresSeeCutsGapsAndDips) {
  // The measures on sounds made here: a tone cut off at full level, the same
  // tone with a gap of silence, and a loop faded out and in at its join.
  platform::PcmSound cut;
  cut.channels = 1;
  cut.sampleRate = 44100;
  for (int i = 0; i < 4410; ++i) cut.samples.push_back(int16_t(std::lround(16000 * std::sin(0.05 * i))));
  const Ends c = Measure(cut, false);
  EXPECT_GT(c.endDbfs, -7.0);
  EXPECT_GT(c.endUnderPeak, -1.0);
  EXPECT_LT(c.longestGapMs, 0.1);

  platform::PcmSound gap = cut;
  std::fill(gap.samples.begin() + 1000, gap.samples.begin() + 1441, int16_t(0));
  EXPECT_NEAR(Measure(gap, false).longestGapMs, 10.0, 0.1);

  platform::PcmSound faded = cut;
  for (size_t i = 0; i < faded.samples.size(); ++i) {
    const double edge = std::min(i, faded.samples.size() - 1 - i) / 1323.0;  // 30 ms fades
    faded.samples[i] = int16_t(std::lround(faded.samples[i] * std::min(1.0, edge * edge * edge)));
  }
  EXPECT_LT(Measure(faded, true).joinUnderQuietest, -kJoinDipDb);
  EXPECT_GT(Measure(cut, true).joinUnderQuietest, -1.0);
}

}  // namespace
