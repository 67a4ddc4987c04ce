// The shotgun and the ammunition: blast, shells, empty click, rack, pickup.
#include <cmath>

#include "sounds.h"

namespace soundgen {
namespace {

constexpr int R = kFxRate;

// A short metallic clack: a click of noise and a few inharmonic modes.
Signal Clack(double base, double decay, Rng& rng) {
  Signal s = Modal(R, 0.25, {{base, decay, 0.5}, {base * 2.31, decay * 0.6, 0.35},
                             {base * 3.93, decay * 0.4, 0.25}, {base * 5.72, decay * 0.3, 0.15}});
  MixInto(s, NoiseBurst(R, 0.02, 0.0005, 0.003, Biquad::HighPass(R, 2500), rng), 0, 0.8);
  return s;
}

// A blast heard from far away: the same burst smeared over tens of
// milliseconds (a hillside is no mirror) and dulled by the air.
Signal DistantEcho(double seconds, double smear, double cutoff, Rng& rng) {
  Signal s = NoiseBurst(R, seconds, smear * 0.2, smear, Biquad::LowPass(R, cutoff, 0.7), rng);
  FilterInPlace(s, Biquad::LowPass(R, cutoff * 1.3));
  FilterInPlace(s, Biquad::HighPass(R, 120));
  return s;
}

}  // namespace

Sound ShotgunFire() {
  Rng rng(101);
  const double len = 1.5;
  Signal s = Zeros(R, len);
  // The hammer falls and the pin strikes: a bright metallic tick just before the blast.
  const Signal tick = Modal(R, 0.03, {{2870, 0.004, 0.6}, {4930, 0.003, 0.45}, {7350, 0.002, 0.3}}, 0.0002);
  MixInto(s, tick, 0, 0.35);
  MixInto(s, NoiseBurst(R, 0.01, 0.0001, 0.0012, Biquad::HighPass(R, 3000), rng), 0, 0.3);
  const long blast = long(Samples(R, 0.006));
  // The muzzle blast: a pressure step then a slower under-pressure (an N-wave),
  // and its copy off the ground 4 ms later.
  Signal wave(Samples(R, 0.012), 0.0);
  for (size_t i = 0; i < wave.size(); ++i) {
    const double t = double(i) / R;
    wave[i] = t < 0.0025 ? 1.0 - t / 0.0025 * 1.5 : -0.5 * std::exp(-(t - 0.0025) / 0.003);
  }
  FilterInPlace(wave, Biquad::LowPass(R, 12000));
  MixInto(s, wave, blast, 1.0);
  MixInto(s, wave, blast + long(Samples(R, 0.004)), -0.45);
  // The crack and the body: broadband noise gone in a few milliseconds, then a darker roar.
  MixInto(s, NoiseBurst(R, 0.06, 0.0002, 0.007, Biquad::HighPass(R, 900), rng), blast, 1.0);
  MixInto(s, NoiseBurst(R, 0.4, 0.001, 0.045, Biquad::LowPass(R, 2500), rng), blast, 1.4);
  // The low thump: a sine falling from 120 to 45 Hz.
  Signal thump(Samples(R, 0.45));
  double phase = 0;
  for (size_t i = 0; i < thump.size(); ++i) {
    const double t = double(i) / R;
    phase += 2 * kPi * (45 + 75 * std::exp(-t / 0.03)) / R;
    thump[i] = std::sin(phase) * AttackDecay(t, 0.001, 0.08);
  }
  MixInto(s, thump, blast, 1.1);
  // The action shudders in the hands: a few small rattles of steel.
  for (int k = 0; k < 3; ++k)
    MixInto(s, Clack(1900 + 700 * k, 0.008, rng), blast + long(Samples(R, 0.03 + 0.022 * k)), 0.08);
  // Outdoors: no room, but the field answers. A diffuse tail whose highs go
  // first, and three hillsides, each later, duller and fainter.
  Signal tail = WhiteNoise(R, len, rng);
  Biquad darken;
  for (size_t i = 0; i < tail.size(); ++i) {
    const double t = double(i) / R;
    if (i % 32 == 0) darken.SetLowPass(R, 600 + 3000 * std::exp(-t / 0.25), 0.7);
    tail[i] = darken.Process(tail[i]) * AttackDecay(t - 0.02, 0.03, 0.17);
  }
  MixInto(s, tail, blast, 0.35);
  const double echoAt[3] = {0.21, 0.43, 0.71}, echoGain[3] = {0.22, 0.13, 0.07}, echoCut[3] = {2400, 1700, 1200};
  for (int k = 0; k < 3; ++k)
    MixInto(s, DistantEcho(0.5, 0.05 + 0.03 * k, echoCut[k], rng), blast + long(Samples(R, echoAt[k])), echoGain[k]);
  EndInSilence(s, R, 0.2);
  return Mono(R, s);
}

Sound ShotgunShell(int index) {
  // A spent shell lands: its plastic hull thuds dull and short, its brass
  // head clinks high and rings a little. Each bounce is lower and sooner
  // than the one before, and which end strikes changes from bounce to bounce.
  struct Shell {
    double brass;      // lowest mode of the brass head, Hz
    double hull;       // the hull's body, Hz
    double firstGap;   // seconds to the first rebound
    double shrink;     // each gap and each strike shrinks by this
    int bounces;
    bool rolls;        // ends rolling on its side
  };
  static const Shell kShells[3] = {{3650, 1150, 0.16, 0.62, 4, false},
                                   {4420, 900, 0.11, 0.55, 5, false},
                                   {3180, 1400, 0.21, 0.5, 3, true}};
  const Shell& c = kShells[index];
  Rng rng(200 + index);
  Signal s = Zeros(R, 0.8);
  double at = 0.01, gap = c.firstGap, strength = 1.0;
  for (int b = 0; b < c.bounces; ++b) {
    const bool brassFirst = rng.Uniform() < (b == 0 ? 0.3 : 0.55);
    const double detune = rng.Range(0.97, 1.03);
    // The brass: a thick short cylinder, inharmonic modes, ringing 15-40 ms.
    const Signal brass = Modal(R, 0.2, {{c.brass * detune, 0.035, 0.5}, {c.brass * 2.32 * detune, 0.022, 0.35},
                                        {c.brass * 3.87 * detune, 0.014, 0.22}, {c.brass * 5.1 * detune, 0.009, 0.12}},
                               0.0001);
    // The hull: plastic, heavily damped, mostly a knock and a tick of noise.
    Signal hull = Modal(R, 0.06, {{c.hull * detune, 0.006, 0.6}, {c.hull * 1.71, 0.004, 0.35}, {c.hull * 2.9, 0.003, 0.2}},
                        0.0003);
    MixInto(hull, NoiseBurst(R, 0.01, 0.0001, 0.0015, Biquad::BandPass(R, 3500, 0.8), rng), 0, 0.5);
    const double brassGain = (brassFirst ? 1.0 : 0.45) * strength, hullGain = (brassFirst ? 0.4 : 1.0) * strength;
    MixInto(s, brass, long(Samples(R, at)), brassGain);
    MixInto(s, hull, long(Samples(R, at + (brassFirst ? 0.004 : 0.0))), hullGain);
    at += gap;
    gap *= c.shrink * rng.Range(0.9, 1.1);
    strength *= c.shrink * rng.Range(0.85, 1.0);
  }
  if (c.rolls)  // a quick patter of tiny strikes as it rolls to a stop
    for (int k = 0; k < 7; ++k) {
      const Signal tap = Modal(R, 0.05, {{c.brass * rng.Range(0.98, 1.02), 0.012, 0.4}, {c.brass * 2.32, 0.008, 0.2}});
      MixInto(s, tap, long(Samples(R, at + 0.028 * k + rng.Range(0, 0.008))), strength * 0.5 * (1 - k / 8.0));
    }
  s = OpenAir(s, R);
  EndInSilence(s, R, 0.05);
  return Mono(R, s);
}

Sound ShotgunEmpty() {
  // The hammer falls on nothing: a dry "tk-tak" of two short ticks, no ring.
  Rng rng(301);
  Signal s = Zeros(R, 0.12);
  MixInto(s, NoiseBurst(R, 0.02, 0.0005, 0.004, Biquad::BandPass(R, 2600, 1.5), rng), Samples(R, 0.005), 1.0);
  MixInto(s, NoiseBurst(R, 0.03, 0.0005, 0.006, Biquad::BandPass(R, 1300, 1.5), rng), Samples(R, 0.035), 1.0);
  MixInto(s, Modal(R, 0.085, {{950, 0.012, 0.4}, {2150, 0.006, 0.25}}, 0.001), Samples(R, 0.035), 1.0);
  s = OpenAir(s, R);
  EndInSilence(s, R, 0.03);
  return Mono(R, s);
}

Sound ReloadAmmo() {
  // Shells pushed in, then the pump racked back and slammed forward.
  Rng rng(401);
  Signal s = Zeros(R, 0.95);
  for (int k = 0; k < 2; ++k)
    MixInto(s, Clack(1700 + 150 * k, 0.02, rng), Samples(R, 0.02 + 0.16 * k), 0.35);
  // The slide: a scrape rising in pitch as the pump travels back.
  Signal scrape = WhiteNoise(R, 0.14, rng);
  Biquad band;
  for (size_t i = 0; i < scrape.size(); ++i) {
    const double t = double(i) / R;
    if (i % 16 == 0) band.SetBandPass(R, 900 + 6000 * t, 3.0);
    scrape[i] = band.Process(scrape[i]) * Window(t, 0.01, 0.14, 0.03);
  }
  MixInto(s, scrape, Samples(R, 0.38), 0.9);
  MixInto(s, Clack(820, 0.05, rng), Samples(R, 0.52), 1.0);  // back stop
  MixInto(s, Clack(1150, 0.04, rng), Samples(R, 0.70), 1.1);  // forward slam
  MixInto(s, NoiseBurst(R, 0.08, 0.001, 0.02, Biquad::LowPass(R, 500), rng), Samples(R, 0.70), 0.8);
  s = OpenAir(s, R);
  EndInSilence(s, R, 0.05);
  return Mono(R, s);
}

Sound GetAmmo() {
  // The box lid clanks open and a bright two-note chime says "yours".
  Rng rng(501);
  Signal s = Zeros(R, 0.8);
  MixInto(s, Clack(640, 0.05, rng), 0, 0.8);
  const double notes[2] = {784.0, 1174.7};  // G5 then D6
  for (int k = 0; k < 2; ++k) {
    Signal bell(Samples(R, 0.6));
    for (size_t i = 0; i < bell.size(); ++i) {
      const double t = double(i) / R;
      const double mod = 2.0 * std::exp(-t / 0.06) * std::sin(2 * kPi * notes[k] * 3.5 * t);
      bell[i] = std::sin(2 * kPi * notes[k] * t + mod) * AttackDecay(t, 0.003, 0.075);
    }
    MixInto(s, bell, Samples(R, 0.08 + 0.13 * k), 0.6);
  }
  EndInSilence(s, R, 0.05);
  return Mono(R, s);
}

}  // namespace soundgen
