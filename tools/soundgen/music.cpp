// The three music loops, each written out bar by bar: 60-90 seconds of
// material with sections, no bar played twice the same way. Every note is
// mixed into its loop circularly and the reverb runs round the loop, so each
// joins itself without a click; the band limit keeps every partial under
// 0.45 of the rate.
#include <array>
#include <cmath>
#include <vector>

#include "music_kit.h"
#include "sounds.h"

namespace soundgen {
namespace {

using namespace music;

struct Note {
  double beat;   // within the bar
  double beats;  // length
  int midi;
};

struct Chord {
  double beat;   // start within the loop, in beats
  double beats;  // length
  int bass;
  std::array<int, 4> tones;  // 0 = unused voice
};

void AddMelody(Loop& loop, int firstBar, int beatsPerBar, const std::vector<std::vector<Note>>& bars,
               const auto& instrument, double gain) {
  for (size_t b = 0; b < bars.size(); ++b)
    for (const Note& n : bars[b]) {
      const double at = double((firstBar + int(b)) * beatsPerBar) + n.beat;
      loop.Add(instrument(n.midi, loop.Seconds(n.beats)), at, gain);
    }
}

Sound Finish(Loop& loop, double room, double damping, double wet) {
  HallLoop(loop.signal(), room, damping, wet);
  BandLimitLoop(loop.signal());
  return Mono(kRate, loop.signal(), true);
}

}  // namespace

Sound AmbienceMusic() {
  // D minor at 60 beats a minute, 20 bars (80 s). A: a warm pad through
  // Dm Bb F C Dm Gm Bb A with a glass-bell tune. B: the harmony darkens
  // (Gm Eb Bb F Gm Dm Em7b5 A7), a brighter string pad, a breathy flute
  // line, a harp in eighths and a far drum. C: a thin, high coda of the
  // bells over Bb C Dm A that leads back to the opening Dm.
  Loop loop(60, 80);
  const std::vector<Chord> chords = {
      // A
      {0, 4, 38, {50, 57, 64, 65}}, {4, 4, 46, {50, 57, 62, 65}}, {8, 4, 45, {53, 57, 60, 65}},
      {12, 4, 36, {55, 60, 62, 67}}, {16, 4, 38, {53, 57, 62, 65}}, {20, 4, 43, {53, 58, 62, 65}},
      {24, 4, 46, {57, 62, 65, 69}}, {28, 2, 45, {55, 57, 62, 64}}, {30, 2, 45, {55, 57, 61, 64}},
      // B
      {32, 4, 43, {50, 57, 58, 65}}, {36, 4, 39, {55, 58, 62, 67}}, {40, 4, 46, {53, 58, 62, 65}},
      {44, 4, 45, {53, 60, 65, 69}}, {48, 4, 43, {55, 58, 62, 67}}, {52, 4, 41, {53, 57, 62, 69}},
      {56, 4, 40, {55, 58, 62, 64}}, {60, 4, 45, {55, 61, 64, 69}},
      // C
      {64, 4, 46, {57, 62, 65, 69}}, {68, 4, 36, {55, 60, 64, 67}}, {72, 4, 38, {53, 57, 62, 65}},
      {76, 2, 45, {57, 62, 64, 69}}, {78, 2, 45, {57, 61, 64, 69}},
  };
  for (const Chord& c : chords) {
    const bool inB = c.beat >= 32 && c.beat < 64, inC = c.beat >= 64;
    const double bright = inB ? 0.7 : inC ? 0.3 : 0.48;
    const double secs = loop.Seconds(c.beats) + 1.6;
    for (int t : c.tones) {
      if (!t) continue;
      loop.Add(Pad(t + (inC ? 12 : 0), secs, bright, inB ? 1.6 : 1.0, 1.8, inB ? 9 : 5), c.beat, inC ? 0.10 : 0.13);
      if (inB) loop.Add(Pad(t + 12, secs, 0.5, 2.0, 1.8, 12), c.beat, 0.035);
    }
    if (inB) {
      // The bass walks root, fifth in B.
      loop.Add(SubBass(c.bass, loop.Seconds(2) + 0.3), c.beat, 0.2);
      loop.Add(SubBass(c.bass + 7, loop.Seconds(2) + 0.3), c.beat + 2, 0.16);
    } else {
      loop.Add(SubBass(c.bass, secs), c.beat, inC ? 0.14 : 0.2);
    }
  }

  // A: the bell tune.
  AddMelody(loop, 0, 4,
            {{{1, 1, 69}, {2, 1, 74}, {3, 1, 76}},
             {{0, 2.5, 77}, {2.5, 0.5, 76}, {3, 1, 74}},
             {{0, 2, 72}, {2, 2, 69}},
             {{1, 1, 67}, {2, 1, 72}, {3, 1, 74}},
             {{0, 1.5, 77}, {1.5, 0.5, 76}, {2, 2, 74}},
             {{0, 1, 74}, {1, 2, 70}, {3, 1, 69}},
             {{0, 1, 77}, {1, 1, 81}, {2, 2, 79}},
             {{0, 2, 76}, {2, 1, 73}, {3, 1, 76}}},
            [](int m, double) { return Glass(m, 5.0); }, 0.2);
  // B: the flute over a harp.
  Rng breath(5101);
  AddMelody(loop, 8, 4,
            {{{0, 2, 74}, {2, 1, 70}, {3, 1, 72}},
             {{0, 3, 74}, {3, 1, 70}},
             {{0, 2, 77}, {2, 2, 74}},
             {{0, 1.5, 72}, {1.5, 0.5, 69}, {2, 2, 72}},
             {{0, 2, 70}, {2, 1, 74}, {3, 1, 79}},
             {{0, 3, 77}, {3, 1, 76}},
             {{0, 2, 74}, {2, 2, 70}},
             {{0, 3, 73}, {3, 1, 76}}},
            [&](int m, double s) { return Flute(m, s + 0.15, breath); }, 0.2);
  static const int kHarp[8] = {0, 1, 2, 3, 2, 1, 2, 3};
  for (const Chord& c : chords) {
    if (c.beat < 32 || c.beat >= 64) continue;
    for (int e = 0; e < 8; ++e)
      loop.Add(Pluck(c.tones[size_t(kHarp[e])] + (e >= 4 ? 12 : 0), 2.5, 0.5), c.beat + 0.5 * e,
               e % 2 ? 0.05 : 0.07);
  }
  for (int bar = 8; bar < 16; bar += 2) loop.Add(Boom(NoteHz(38), 0.9), bar * 4, 0.22);
  // C: the bells again, an octave up and in a new order, a harp falling.
  AddMelody(loop, 16, 4,
            {{{0, 1, 77}, {1, 1.5, 74}, {2.5, 1.5, 81}},
             {{0, 1.5, 79}, {1.5, 1.5, 76}, {3, 1, 72}},
             {{0, 1, 81}, {1, 1, 77}, {2, 1, 74}, {3, 1, 76}},
             {{0, 2, 73}, {2, 1, 76}, {3, 1, 69}}},
            [](int m, double) { return Glass(m + 12, 4.0); }, 0.09);
  for (const Chord& c : chords) {
    if (c.beat < 64) continue;
    for (int q = 0; q < int(c.beats); ++q)
      loop.Add(Pluck(c.tones[size_t(3 - q % 4)] + 12, 2.0, 0.2), c.beat + q + 0.5, 0.05);
  }

  // Wind under it all, swelling three times round the loop.
  Rng rng(4001);
  Signal wind(loop.signal().size());
  for (double& x : wind) x = rng.White();
  FilterInPlace(wind, Biquad::BandPass(kRate, 380, 1.1), true);
  FilterInPlace(wind, Biquad::LowPass(kRate, 1500), true);
  for (size_t i = 0; i < wind.size(); ++i) {
    const double x = double(i) / double(wind.size());
    wind[i] *= 0.5 + 0.5 * std::sin(2 * kPi * 3 * x + 1.0);
  }
  MixInto(loop.signal(), wind, 0, 0.25);
  return Finish(loop, 0.86, 0.35, 0.55);
}

Sound ActionMusic() {
  // E phrygian at 132 beats a minute, 40 bars (72.7 s) in five sections:
  // A drums and a driving bass; A2 adds a sixteenth-note pluck, tremolo
  // strings and busier hats; B drops to half time with toms, brass chords
  // and a low counter-line over C D Bb A; A3 the full groove with the lead
  // tune; C a breakdown on a pulsing pedal that builds with a snare roll and
  // a riser back into the top.
  Loop loop(132, 160);
  Rng rng(4101);
  struct Bar {
    int root;                 // bass root
    std::array<int, 3> tones;  // the chord, middle register
  };
  const std::array<int, 3> Em{52, 55, 59}, F{53, 57, 60}, G{55, 59, 62}, C{52, 55, 60}, D{54, 57, 62},
      Am{52, 57, 60}, B{54, 59, 63}, Bb{53, 58, 62}, A{52, 57, 61}, Fm7{53, 57, 64}, Edim{52, 55, 58};
  const std::array<int, 3> Ce{52, 55, 60};
  const Bar bars[40] = {
      {40, Em}, {40, Em}, {41, F}, {40, Em}, {43, G}, {40, Em}, {38, D}, {41, F},     // A
      {40, Em}, {36, C}, {38, D}, {40, Em}, {43, G}, {36, C}, {45, Am}, {35, B},      // A2
      {36, C}, {38, D}, {34, Bb}, {45, A}, {36, C}, {38, D}, {41, F}, {35, B},        // B
      {40, Em}, {41, F}, {43, G}, {41, F}, {40, Em}, {36, C}, {38, D}, {35, B},       // A3
      {40, Em}, {41, Fm7}, {40, Ce}, {40, Edim}, {36, C}, {38, D}, {40, Em}, {35, B},  // C
  };
  // The bass riff of each groove bar, so no two bars with the same chord
  // share one; 2 is the falling run into the next section.
  static const int kRiffs[7][8] = {{0, 0, 12, 0, 7, 0, 10, 12}, {0, 12, 0, 0, 3, 0, 5, 7},
                                   {0, 0, 12, 10, 7, 5, 3, 1},  {0, 7, 12, 7, 0, 7, 10, 7},
                                   {0, 0, 0, 12, 0, 0, 10, 0},  {0, 3, 7, 10, 12, 10, 7, 3},
                                   {0, 12, 10, 12, 7, 12, 5, 3}};
  static const int kRiffOfBar[40] = {0, 1, 0, 4, 3, 5, 1, 2, 3, 0, 5, 1, 4, 3, 0, 2, 0, 0, 0, 0,
                                     0, 0, 0, 0, 5, 1, 0, 3, 6, 5, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0};
  const Signal kick = Kick(1.0), softKick = Kick(0.6);
  auto hats = [&](int bar, int perBeat, double level) {
    for (int k = 0; k < 4 * perBeat; ++k) {
      const bool on = (k * 4 / perBeat) % 4 == 2;  // the off-beat eighth leans
      loop.Add(Hat(rng, 0.025 + 0.02 * rng.Uniform()), bar * 4 + double(k) / perBeat,
               level * (on ? 1.0 : 0.6) * (0.85 + 0.3 * rng.Uniform()));
    }
  };
  auto fill = [&](int bar, double from) {
    static const double kToms[3] = {196, 147, 110};
    for (int k = 0; from + 0.25 * k < 4; ++k)
      loop.Add(Tom(kToms[(k / 2) % 3], 0.18), bar * 4 + from + 0.25 * k, 0.35 + 0.05 * (k % 2));
  };
  for (int bar = 0; bar < 40; ++bar) {
    const Bar& b = bars[bar];
    const int section = bar / 8, inSection = bar % 8;
    const double at = bar * 4;
    // Drums.
    if (section == 0 || section == 1 || section == 3) {
      // A3 syncopates the kick and adds ghost notes to the snare.
      static const std::vector<double> kPlain{0.0, 1.5, 2.0}, kSyncopated{0.0, 0.75, 2.0, 2.5};
      for (double k : section == 3 ? kSyncopated : kPlain) loop.Add(kick, at + k, 0.75);
      if (section == 3 && inSection % 2) loop.Add(kick, at + 3.5, 0.6);
      for (double k : {1.0, 3.0}) loop.Add(Snare(rng, 1.0), at + k, 0.55);
      if (section == 3)
        for (double k : {1.75, 3.25, 3.75}) loop.Add(Snare(rng, 0.5), at + k, 0.14);
      hats(bar, section == 0 ? 2 : 4, section == 0 ? 0.2 : 0.26);
      if (section != 0)  // open hats on the off-beats lift A2 and A3 above A
        for (int k = 0; k < 4; ++k) loop.Add(Hat(rng, 0.12), at + k + 0.5, 0.13);
      if (inSection == 7) fill(bar, section == 0 ? 2.5 : 2.0);
      if (inSection == 0) loop.Add(Cymbal(rng, 1.2), at, section == 0 ? 0.35 : 0.28);
    } else if (section == 2) {
      loop.Add(kick, at, 0.8);
      loop.Add(softKick, at + 2.75, 0.6);
      loop.Add(Snare(rng, 1.3), at + 2, 0.6);
      // The second half of B answers the first: a busier tom figure.
      static const std::vector<double> kFirst{1.5, 2.5, 3.0, 3.5}, kSecond{0.75, 1.5, 2.5, 3.25, 3.5, 3.75};
      for (double k : inSection < 4 ? kFirst : kSecond) loop.Add(Tom(k < 3 ? 98 : 131, 0.25), at + k, 0.4);
      for (int e = 0; e < 8; ++e) loop.Add(Hat(rng, 0.09), at + 0.5 * e + 0.25, 0.05);
    } else {
      // The breakdown: toms only, then the kick and a snare roll come back.
      if (inSection < 4) {
        loop.Add(Tom(82, 0.35), at, 0.5);
        if (inSection % 2) loop.Add(Tom(110, 0.3), at + 2.5, 0.35);
      } else {
        const int hitsPerBeat = inSection == 4 ? 1 : inSection == 5 ? 2 : inSection == 6 ? 4 : 8;
        for (int k = 0; k < 4 * hitsPerBeat; ++k) {
          const double pos = double(k) / hitsPerBeat;
          const double rise = (inSection - 4 + pos / 4) / 4;  // 0 .. 1 over the four bars
          loop.Add(Snare(rng, 0.7), at + pos, 0.12 + 0.4 * rise);
        }
        if (inSection >= 6)
          for (int k = 0; k < 4; ++k) loop.Add(kick, at + k, 0.7);
      }
      if (inSection == 6) loop.Add(Riser(rng, loop.Seconds(8)), at, 0.4);
    }

    // Bass.
    if (section == 2) {
      loop.Add(PickBass(b.root, loop.Seconds(2.9), 0.3), at, 0.5);
      loop.Add(PickBass(b.root + 12, loop.Seconds(0.9), 0.5), at + 3, 0.35);
      loop.Add(SubBass(b.root, loop.Seconds(4) + 0.2), at, 0.22);
    } else if (section == 4 && inSection < 6) {
      // A pedal on E that quickens bar by bar: quarters, eighths, then
      // sixteenths that leap an octave on a moving accent.
      const int perBeat = inSection < 2 ? inSection + 1 : 4;
      for (int k = 0; k < 4 * perBeat; ++k) {
        const bool leap = inSection >= 3 && (k + inSection) % 3 == 0;
        loop.Add(PickBass(40 + (leap ? 12 : 0), loop.Seconds(0.9 / perBeat), 0.2 + 0.1 * inSection),
                 at + double(k) / perBeat, (k % perBeat ? 0.22 : 0.36) * (0.6 + 0.08 * inSection));
      }
    } else {
      const int riff = kRiffOfBar[bar];
      for (int e = 0; e < 8; ++e)
        loop.Add(PickBass(b.root + kRiffs[riff][e], loop.Seconds(0.45), section == 0 ? 0.6 : 0.8), at + 0.5 * e,
                 e % 2 ? 0.26 : 0.32);
    }

    // Harmony layers.
    if (section == 0) {
      // A dark chord that opens up bar by bar.
      for (int t : b.tones) loop.Add(Pad(t - 12, loop.Seconds(4) + 0.4, 0.15 + 0.1 * inSection, 0.6, 0.6, 8), at, 0.06);
    }
    if (section == 1 || section == 3) {
      static const int kArp[4][4] = {{0, 2, 1, 2}, {0, 1, 2, 1}, {2, 1, 0, 1}, {0, 2, 0, 1}};
      for (int k = 0; k < 16; ++k) {
        const int lift = section == 1 && inSection >= 4 ? 24 : 12;
        const int tone = b.tones[size_t(kArp[(bar * 3 + k / 4) % 4][k % 4])] + lift;
        loop.Add(Pluck(tone, 0.5, 0.85), at + 0.25 * k, (k % 4 ? 0.06 : 0.1) * (section == 3 ? 0.8 : 1.0));
      }
      for (int t : b.tones)
        loop.Add(BowedTremolo(t, loop.Seconds(4), 132.0 / 60.0 * 4), at, section == 1 ? 0.05 : 0.035);
    }
    if (section == 2) {
      for (int t : b.tones) loop.Add(Pad(t, loop.Seconds(3), 0.75, 0.04, 0.4, 6), at, 0.09);
      for (double stab : inSection < 4 ? std::vector<double>{3.5} : std::vector<double>{1.5, 2.5, 3.5})
        for (int t : b.tones) loop.Add(Pad(t + 12, loop.Seconds(0.6), 0.9, 0.02, 0.2, 6), at + stab, 0.05);
    }
    if (section == 4) {
      const double rate = 132.0 / 60.0 * (inSection < 4 ? 2 : 4);
      for (int t : b.tones)
        loop.Add(BowedTremolo(t + (inSection >= 4 ? 12 : 0), loop.Seconds(4), rate), at, 0.06 + 0.008 * inSection);
    }
  }

  // The lead tune over A3 and the low counter-line over B.
  AddMelody(loop, 24, 4,
            {{{0, 1.5, 76}, {1.5, 0.5, 77}, {2, 1, 79}, {3, 1, 76}},
             {{0, 1, 77}, {1, 1, 76}, {2, 2, 72}},
             {{0, 1.5, 74}, {1.5, 0.5, 76}, {2, 1, 79}, {3, 1, 83}},
             {{0, 3, 81}, {3, 1, 77}},
             {{0, 1, 79}, {1, 1, 77}, {2, 1, 76}, {3, 1, 74}},
             {{0, 2, 72}, {2, 1, 76}, {3, 1, 79}},
             {{0, 1.5, 78}, {1.5, 0.5, 76}, {2, 2, 74}},
             {{0, 2, 75}, {2, 1, 71}, {3, 1, 75}}},
            [&](int m, double s) { return Lead(m - 12, s, 0.75); }, 0.14);
  AddMelody(loop, 16, 4,
            {{{0, 2, 67}, {2, 2, 64}},
             {{0, 2, 66}, {2, 2, 69}},
             {{0, 3, 65}, {3, 1, 62}},
             {{0, 2, 64}, {2, 2, 61}},
             {{0, 2, 72}, {2, 2, 67}},
             {{0, 2, 69}, {2, 1, 74}, {3, 1, 72}},
             {{0, 3, 69}, {3, 1, 65}},
             {{0, 2, 66}, {2, 2, 63}}},
            [&](int m, double s) { return Lead(m - 12, s, 0.3); }, 0.13);
  return Finish(loop, 0.78, 0.4, 0.3);
}

Sound MenuMusic() {
  // A minor at 75 beats a minute, 24 bars (76.8 s). A: a piano-like theme
  // over Am F C G Am F Dm E with a soft pad and broken chords. B: the flute
  // takes a new tune over F G Em Am Dm G C E7, strings and a walking bass.
  // A': the theme varied an octave up on glass bells, a low flute answering,
  // triplet arpeggios, cadencing on E back into the top.
  Loop loop(75, 96);
  Rng rng(4201);
  const std::vector<Chord> chords = {
      {0, 4, 45, {57, 60, 64, 0}},  {4, 4, 41, {57, 60, 65, 0}},  {8, 4, 48, {55, 60, 64, 0}},
      {12, 4, 43, {55, 59, 62, 0}}, {16, 4, 45, {57, 60, 64, 0}}, {20, 4, 41, {57, 60, 65, 0}},
      {24, 4, 38, {57, 62, 65, 0}}, {28, 4, 40, {56, 59, 64, 0}},
      {32, 4, 41, {57, 60, 65, 0}}, {36, 4, 43, {55, 59, 62, 0}}, {40, 4, 40, {55, 59, 64, 0}},
      {44, 4, 45, {57, 60, 64, 0}}, {48, 4, 38, {57, 62, 65, 0}}, {52, 4, 43, {55, 59, 62, 0}},
      {56, 4, 48, {55, 60, 64, 0}}, {60, 4, 40, {56, 62, 64, 0}},
      {64, 4, 45, {57, 60, 64, 0}}, {68, 4, 41, {57, 60, 65, 0}}, {72, 4, 48, {55, 60, 64, 0}},
      {76, 4, 47, {55, 59, 62, 0}}, {80, 4, 45, {57, 60, 64, 0}}, {84, 4, 38, {57, 62, 65, 0}},
      {88, 4, 41, {57, 60, 65, 0}}, {92, 2, 40, {57, 59, 64, 0}}, {94, 2, 40, {56, 59, 64, 0}},
  };
  for (const Chord& c : chords) {
    const int section = int(c.beat) / 32;
    const double secs = loop.Seconds(c.beats) + 1.2;
    for (int t : c.tones) {
      if (!t) continue;
      if (section == 1) {
        loop.Add(Pad(t, secs, 0.6, 1.2, 1.4, 10), c.beat, 0.1);
        loop.Add(Pad(t + 12, secs, 0.5, 1.5, 1.4, 12), c.beat, 0.03);
      } else {
        loop.Add(Pad(t, secs, section == 0 ? 0.3 : 0.45, 0.8, 1.2, 6), c.beat, 0.09);
      }
    }
    if (section == 1) {
      static const int kWalk[4] = {0, 7, 12, 7};
      for (int q = 0; q < int(c.beats); ++q)
        loop.Add(PickBass(c.bass + kWalk[q], loop.Seconds(0.95), 0.3), c.beat + q, 0.24);
    } else {
      loop.Add(SubBass(c.bass, secs - 0.6), c.beat, 0.2);
      if (section == 2)
        for (int q : {1, 3}) loop.Add(PickBass(c.bass + 12, loop.Seconds(0.4), 0.1), c.beat + q, 0.18);
    }
    // Broken chords: eighths low in A, rising eighths an octave up in B,
    // triplets in A'.
    if (section == 0) {
      static const int kArp[8] = {0, 1, 2, 1, 2, 1, 0, 1};
      for (int e = 0; e < int(c.beats) * 2; ++e)
        loop.Add(Pluck(c.tones[size_t(kArp[e])], 1.8, 0.55), c.beat + 0.5 * e, e % 2 ? 0.06 : 0.08);
    } else if (section == 1) {
      for (int e = 0; e < int(c.beats) * 2; ++e)
        loop.Add(Pluck(c.tones[size_t(e % 3)] + 12 * (e / 3 % 2), 1.5, 0.45), c.beat + 0.5 * e + 0.02 * (e % 2),
                 0.04 + 0.01 * (e % 3));
    } else {
      for (int e = 0; e < int(c.beats) * 3; ++e) {
        const int tone = c.tones[size_t(e % 3 == 1 ? 2 : e % 3 == 2 ? 1 : 0)] + (e % 6 >= 3 ? 12 : 0);
        loop.Add(Pluck(tone, 1.4, 0.4), c.beat + e / 3.0, e % 3 ? 0.035 : 0.055);
      }
    }
  }

  AddMelody(loop, 0, 4,
            {{{0, 1.5, 76}, {1.5, 0.5, 74}, {2, 1, 72}, {3, 1, 71}},
             {{0, 2, 72}, {2, 1, 69}, {3, 1, 72}},
             {{0, 1.5, 74}, {1.5, 0.5, 72}, {2, 2, 76}},
             {{0, 2, 74}, {2, 1, 71}, {3, 1, 67}},
             {{0, 1.5, 69}, {1.5, 0.5, 71}, {2, 1, 72}, {3, 1, 76}},
             {{0, 2, 77}, {2, 1, 76}, {3, 1, 72}},
             {{0, 1, 74}, {1, 1, 77}, {2, 1, 76}, {3, 1, 74}},
             {{0, 3, 71}, {3, 1, 68}}},
            [](int m, double) { return Pluck(m, 3.0, 0.9); }, 0.2);
  AddMelody(loop, 8, 4,
            {{{0, 2, 69}, {2, 1, 72}, {3, 1, 77}},
             {{0, 3, 74}, {3, 1, 71}},
             {{0, 2, 71}, {2, 2, 67}},
             {{0, 1, 72}, {1, 1, 71}, {2, 2, 69}},
             {{0, 2, 77}, {2, 1, 76}, {3, 1, 74}},
             {{0, 2, 74}, {2, 2, 79}},
             {{0, 3, 76}, {3, 1, 72}},
             {{0, 2, 74}, {2, 1, 71}, {3, 1, 68}}},
            [&](int m, double s) { return Flute(m, s + 0.1, rng); }, 0.2);
  AddMelody(loop, 16, 4,
            {{{0, 1, 76}, {1, 0.5, 79}, {1.5, 0.5, 76}, {2, 1, 81}, {3, 1, 79}},
             {{0, 1.5, 77}, {1.5, 0.5, 76}, {2, 2, 72}},
             {{0, 1, 79}, {1, 1, 76}, {2, 1, 72}, {3, 1, 74}},
             {{0, 2, 74}, {2, 1, 79}, {3, 1, 74}},
             {{0, 2, 72}, {2, 1, 76}, {3, 1, 81}},
             {{0, 1.5, 77}, {1.5, 0.5, 76}, {2, 1, 74}, {3, 1, 77}},
             {{0, 2, 76}, {2, 1, 72}, {3, 1, 69}},
             {{0, 2, 71}, {2, 2, 68}}},
            [](int m, double) { return Glass(m + 12, 3.5); }, 0.1);
  AddMelody(loop, 16, 4,
            {{{0, 4, 60}}, {{0, 4, 57}}, {{0, 2, 55}, {2, 2, 60}}, {{0, 4, 59}},
             {{0, 2, 60}, {2, 2, 64}}, {{0, 4, 62}}, {{0, 4, 60}}, {{0, 2, 59}, {2, 2, 56}}},
            [&](int m, double s) { return Flute(m, s + 0.1, rng); }, 0.12);
  return Finish(loop, 0.84, 0.3, 0.45);
}

}  // namespace soundgen
