// The music loops: a minute to a minute and a half of whole bars, joining
// like any other moment, no stretch a near-copy of another, a harmony that
// moves, sections with their own colour and an action track whose layers
// come and go.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <set>

#include "music_measures.h"
#include "pack_reader.h"

namespace {

using musictest::Track;

struct Piece {
  const char* file;
  double bpm;
  std::vector<int> sections;  // first bar of each section, then the bar count
};
const Piece kPieces[] = {
    {"music/ambience.wav", 60, {0, 8, 16, 20}},
    {"music/action.wav", 132, {0, 8, 16, 24, 32, 40}},
    {"music/menu.wav", 75, {0, 8, 16, 24}},
};

Track Load(const Piece& p) {
  const platform::PcmSound pcm = platform::LoadWavFile(packtest::PackPath(p.file));
  Track t;
  t.rate = pcm.sampleRate;
  t.beatSeconds = 60.0 / p.bpm;
  const platform::PcmSound mono = pcm.MixedToMono();
  t.x.reserve(mono.samples.size());
  for (int16_t s : mono.samples) t.x.push_back(s / 32768.0);
  return t;
}

int SectionOf(const Piece& p, int bar) {
  int s = 0;
  while (s + 1 < int(p.sections.size()) && bar >= p.sections[size_t(s) + 1]) ++s;
  return s;
}

TEST(SoundPackMusic, LoopsOfSixtyToNinetySecondsOfWholeBarsAt44kMono) {
  for (const Piece& p : kPieces) {
    SCOPED_TRACE(p.file);
    const platform::PcmSound pcm = platform::LoadWavFile(packtest::PackPath(p.file));
    EXPECT_EQ(pcm.sampleRate, 44100);
    EXPECT_EQ(pcm.channels, 1) << "the game places every music track in 3D";
    EXPECT_GE(pcm.seconds(), 60.0);
    EXPECT_LE(pcm.seconds(), 90.0);
    const double bars = pcm.seconds() / (4 * 60.0 / p.bpm);
    EXPECT_NEAR(bars, std::round(bars), 0.001);
    EXPECT_EQ(std::lround(bars), p.sections.back());
  }
}

// 10 ms windows round a loop. A click makes the window that holds it
// rougher (more energy in its third difference per unit of energy)
// than the windows either side; a cut-off tail makes the level jump from one
// window to the next. Each figure at the join, and its 99th percentile over
// every other window boundary in the loop (where drum hits and note onsets
// already stand out).
struct JoinFigures {
  double rough, roughP99, jump, jumpP99;
  bool StandsOut() const { return rough > roughP99 || jump > jumpP99; }
};

JoinFigures MeasureJoin(const Track& t) {
  const size_t n = t.x.size(), w = size_t(t.rate / 100), wide = 5 * w;
  auto window = [&](size_t start, size_t length, double* steps) {
    double d = 0, e = 1e-12;
    for (size_t i = 0; i < length; ++i) {
      // The third difference: a steep high-pass that a click goes through
      // and music barely does.
      const size_t j = start + i + n;
      const double a = t.x[j % n], b = t.x[(j - 1) % n], c = t.x[(j - 2) % n], dd = t.x[(j - 3) % n];
      const double step = a - 3 * b + 3 * c - dd;
      d += step * step;
      e += a * a;
    }
    *steps = d;
    return e;
  };
  auto rough = [&](size_t start) {
    double d = 0;
    const double e = window(start, w, &d);
    return d / e;
  };
  // At a boundary `at`: the window straddling it against the windows just
  // before and after it, and the level step between the 50 ms either side.
  auto stands = [&](size_t at, double* jump) {
    double unused = 0;
    const double before = window((at + n - wide) % n, wide, &unused), after = window(at, wide, &unused);
    *jump = std::fabs(10 * std::log10(after / before));
    const double rb = rough((at + n - w - w / 2) % n), ra = rough((at + w / 2) % n);
    return rough((at + n - w / 2) % n) / std::max(rb, ra);
  };
  std::vector<double> roughness, jumps;
  for (size_t at = w; at + w <= n; at += w) {
    double jump = 0;
    roughness.push_back(stands(at, &jump));
    jumps.push_back(jump);
  }
  auto percentile99 = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() * 99 / 100];
  };
  JoinFigures f{};
  f.rough = stands(0, &f.jump);
  f.roughP99 = percentile99(roughness);
  f.jumpP99 = percentile99(jumps);
  return f;
}

TEST(SoundPackMusic, TheJoinLooksLikeAnyOtherMomentOfTheLoop) {
  for (const Piece& p : kPieces) {
    SCOPED_TRACE(p.file);
    const JoinFigures f = MeasureJoin(Load(p));
    std::printf("%s: join roughness %.2f (99th percentile inside %.2f), level step %.2f dB (%.2f)\n", p.file, f.rough,
                f.roughP99, f.jump, f.jumpP99);
    EXPECT_FALSE(f.StandsOut());
  }
}

TEST(SoundPackMusic, TheJoinMeasureFindsAClickAndACut) {
  const Track whole = Load(kPieces[2]);
  Track clicked = whole;
  clicked.x[0] += 0.05;
  const JoinFigures f = MeasureJoin(clicked);
  EXPECT_TRUE(f.StandsOut()) << "a click of -26 dBFS at the join: " << f.rough << " " << f.roughP99;
  Track cut = whole;
  cut.x.resize(cut.BarStart(5) + size_t(cut.rate) * 3 / 2);  // in the middle of a held note
  EXPECT_TRUE(MeasureJoin(cut).StandsOut()) << "a loop cut short";
}

TEST(SoundPackMusic, NoStretchOfFourSecondsIsANearCopyOfAnother) {
  for (const Piece& p : kPieces) {
    SCOPED_TRACE(p.file);
    const Track t = Load(p);
    const int beats = int(std::lround(4.0 / t.beatSeconds));
    int a = 0, b = 0;
    const double worst = musictest::WorstCopy(t, beats, &a, &b);
    std::printf("%s: closest two %d-beat stretches correlate %.3f (beats %d and %d)\n", p.file, beats, worst, a, b);
    EXPECT_LT(worst, 0.8) << "beats " << a << " and " << b;
  }
}

TEST(SoundPackMusic, TheCopyMeasureFindsABarPlayedAgain) {
  // The ambience with bars 4-5 laid over bars 12-13 under a little noise:
  // the measure must see it.
  Track t = Load(kPieces[0]);
  const size_t from = t.BarStart(4), to = t.BarStart(12), len = t.BarStart(2);
  uint32_t noise = 1;
  for (size_t i = 0; i < len; ++i) {
    noise = noise * 1664525u + 1013904223u;
    t.x[to + i] = t.x[from + i] + 0.003 * (double(noise >> 8) / double(1u << 24) - 0.5);
  }
  EXPECT_GT(musictest::WorstCopy(t, 4), 0.95);
}

TEST(SoundPackMusic, TheHarmonyMovesBarByBar) {
  for (const Piece& p : kPieces) {
    SCOPED_TRACE(p.file);
    const Track t = Load(p);
    std::vector<std::string> chords;
    for (int bar = 0; bar < t.Bars(); ++bar) chords.push_back(musictest::Chord(musictest::BarsSpectrum(t, bar)));
    int changes = 0;
    std::string line;
    for (size_t i = 0; i < chords.size(); ++i) {
      changes += chords[i] != chords[(i + 1) % chords.size()];
      line += chords[i] + " ";
    }
    const size_t distinct = std::set<std::string>(chords.begin(), chords.end()).size();
    std::printf("%s: %s(%zu chords, %d changes in %zu bar lines)\n", p.file, line.c_str(), distinct, changes,
                chords.size());
    EXPECT_GE(distinct, 6u);
    EXPECT_GE(changes * 4, int(chords.size()) * 3) << "the chord changes at fewer than 3 bar lines in 4";
  }
}

TEST(SoundPackMusic, EachSectionHasItsOwnColour) {
  // Bars of one section are more alike in spectral shape than bars of
  // different sections (cosine similarity of band levels, centred).
  for (const Piece& p : kPieces) {
    SCOPED_TRACE(p.file);
    const Track t = Load(p);
    const int bars = t.Bars();
    std::vector<std::vector<double>> f;
    for (int bar = 0; bar < bars; ++bar) f.push_back(musictest::BandLevels(musictest::BarsSpectrum(t, bar)));
    for (size_t k = 0; k < f[0].size(); ++k) {
      double mean = 0;
      for (const auto& v : f) mean += v[k];
      mean /= bars;
      for (auto& v : f) v[k] -= mean;
    }
    for (auto& v : f) {
      const double norm = std::sqrt(std::inner_product(v.begin(), v.end(), v.begin(), 0.0)) + 1e-12;
      for (double& x : v) x /= norm;
    }
    double within = 0, across = 0;
    int nw = 0, na = 0;
    for (int i = 0; i < bars; ++i)
      for (int j = 0; j < bars; ++j) {
        if (i == j) continue;
        const double sim = std::inner_product(f[size_t(i)].begin(), f[size_t(i)].end(), f[size_t(j)].begin(), 0.0);
        if (SectionOf(p, i) == SectionOf(p, j)) {
          within += sim;
          ++nw;
        } else {
          across += sim;
          ++na;
        }
      }
    within /= nw;
    across /= na;
    std::printf("%s: band-shape similarity within sections %.2f, across %.2f\n", p.file, within, across);
    EXPECT_GE(within - across, 0.2);
  }
}

TEST(SoundPackMusic, TheActionTracksLayersComeAndGo) {
  // Per section, the level in four broad bands (bass, low mid, presence,
  // air): layers entering and leaving move at least three of them by 4 dB
  // or more between sections.
  const Piece& p = kPieces[1];
  const Track t = Load(p);
  const double edges[5] = {40, 160, 640, 2560, 12000};
  std::vector<std::array<double, 4>> level(p.sections.size() - 1);
  for (size_t s = 0; s + 1 < p.sections.size(); ++s) {
    const packtest::Spectrum power = musictest::BarsSpectrum(t, p.sections[s], p.sections[s + 1] - p.sections[s]);
    for (int b = 0; b < 4; ++b) level[s][size_t(b)] = 10 * std::log10(power.Energy(edges[b], edges[b + 1]) + 1e-20);
  }
  int moving = 0;
  for (int b = 0; b < 4; ++b) {
    double lo = 1e9, hi = -1e9;
    for (const auto& l : level) {
      lo = std::min(lo, l[size_t(b)]);
      hi = std::max(hi, l[size_t(b)]);
    }
    std::printf("action band %.0f-%.0f Hz: sections span %.1f dB\n", edges[b], edges[b + 1], hi - lo);
    moving += hi - lo >= 4.0;
  }
  EXPECT_GE(moving, 3);
}

TEST(SoundPackMusic, NothingFromFortyFiveHundredthsOfTheRateUp) {
  // Stricter than for the whole pack: the music's own band limit is done by
  // 0.45 of the rate.
  for (const Piece& p : kPieces) {
    SCOPED_TRACE(p.file);
    const Track t = Load(p);
    const double db = 10 * std::log10(packtest::BandShare(t.x, t.rate, 0.45 * t.rate, t.rate) + 1e-30);
    std::printf("%s: energy above 0.45 of the rate %.1f dB\n", p.file, db);
    EXPECT_LT(db, -60.0);
  }
}

}  // namespace
