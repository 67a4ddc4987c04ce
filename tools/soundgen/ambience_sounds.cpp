// The field around the player: rain, rolling thunder, distant voices, the
// horse, and the pause between spoken coordinates.
#include <algorithm>
#include <cmath>

#include "sounds.h"
#include "voice.h"

namespace soundgen {
namespace {

constexpr int R = kFxRate;

// One drop landing, at `at` seconds into a circular channel: a click of the
// impact and, on water, the ring of the small air bubble it traps, rising
// in pitch as the bubble closes.
void AddDrop(Signal& s, double at, double gain, Rng& rng) {
  const double kind = rng.Uniform();
  Signal drop(Samples(R, 0.02), 0.0);
  if (kind < 0.45) {  // on a puddle: a soft tick and a bubble
    const double f = rng.Range(1500, 4500), decay = rng.Range(0.002, 0.005), rise = rng.Range(10, 40);
    double phase = 0;
    for (size_t i = 0; i < drop.size(); ++i) {
      const double t = double(i) / R;
      phase += 2 * kPi * std::min(0.45 * R, f * (1 + rise * t)) / R;
      drop[i] = std::sin(phase) * AttackDecay(t, 0.0003, decay);
    }
    drop[0] += 0.6 * rng.White();
    drop[1] += 0.4 * rng.White();
  } else if (kind < 0.85) {  // on a leaf or a blade of grass: a bright tap
    const double f = rng.Range(2000, 7000);
    Biquad leaf = Biquad::BandPass(R, f, rng.Range(2, 5));
    for (size_t i = 0; i < drop.size(); ++i) {
      const double t = double(i) / R;
      drop[i] = leaf.Process(i < 3 ? rng.White() * 3 : 0.0) + rng.White() * 0.1 * AttackDecay(t, 0.0002, 0.0008);
    }
  } else {  // on the ground: a dull pat
    Biquad ground = Biquad::LowPass(R, rng.Range(700, 1500), 0.9);
    for (size_t i = 0; i < drop.size(); ++i) {
      const double t = double(i) / R;
      drop[i] = ground.Process(rng.White() * AttackDecay(t, 0.0005, 0.003)) * 2.0;
    }
  }
  MixInto(s, drop, long(Samples(R, at)), gain, true);
}

// One rain channel, granular: thousands of single drops, their loudness
// spread over 30 dB (a few near, most far), over a faint low wash of the
// rain further off.
Signal RainChannel(double len, double dropsPerSecond, Rng& rng) {
  Signal s = WhiteNoise(R, len, rng);
  FilterInPlace(s, Biquad::LowPass(R, 900), true);
  FilterInPlace(s, Biquad::HighPass(R, 150), true);
  Scale(s, 0.04);
  const int drops = int(dropsPerSecond * len);
  for (int k = 0; k < drops; ++k) {
    const double gain = std::pow(10.0, -rng.Range(0.0, 30.0) / 20.0);
    AddDrop(s, rng.Range(0, len), gain * 0.5, rng);
  }
  return s;
}

// Thunder as the sum of the channel's N-waves: the bolt is a tortuous line
// of short segments, each of which gives off one N-shaped pressure pulse.
// They reach the listener one after another, from the nearest segment to
// the farthest, which makes the roll; segments square to the listener send
// the most, which makes the claps within it. Far pulses arrive longer and
// smoother (their highs absorbed on the way); the nearest few, with the
// channel's finest kinks, are the crackle.
struct Bolt {
  double distance;   // metres from the listener to the channel's foot
  double height;     // metres to the cloud
  double length;     // seconds of the file
  int strokes;       // return strokes down the same channel
  uint64_t seed;
};

void AddNWave(Signal& s, double at, double seconds, double rise, double gain) {
  const size_t start = Samples(R, at), n = std::max<size_t>(2, Samples(R, seconds + 2 * rise));
  for (size_t i = 0; i < n && start + i < s.size(); ++i) {
    const double t = double(i) / R - rise;
    double p;
    if (t < 0) {
      p = 0.5 - 0.5 * std::cos(kPi * (t + rise) / rise);  // the smoothed front
    } else if (t < seconds) {
      p = 1.0 - 2.0 * t / seconds;  // the linear fall through zero
    } else {
      p = -1.0 + (0.5 - 0.5 * std::cos(kPi * std::min(1.0, (t - seconds) / rise)));  // the tail shock
    }
    s[start + i] += gain * p;
  }
}

Signal ThunderRoll(const Bolt& b) {
  Rng rng(b.seed);
  constexpr double kSound = 343.0;
  Signal s = Zeros(R, b.length);
  const double nearest = b.distance;
  for (int stroke = 0; stroke < b.strokes; ++stroke) {
    // Walk the channel up from its foot in segments of a few metres; every
    // stroke follows the same channel.
    Rng path(b.seed * 7 + 1);
    double x = b.distance, y = 0, z = 0;
    const double strokeDelay = stroke * 0.065, strokeGain = std::pow(0.55, stroke);
    while (z < b.height) {
      const double step = path.Range(1.5, 5);
      const double dx = path.Range(-0.6, 0.6), dy = path.Range(-0.6, 0.6), dz = path.Range(0.35, 1.0);
      const double norm = std::sqrt(dx * dx + dy * dy + dz * dz);
      x += dx / norm * step, y += dy / norm * step, z += dz / norm * step;
      const double d = std::sqrt(x * x + y * y + z * z);
      // Square to the line of sight radiates the most: |sin| between segment and ray.
      const double along = (dx * x + dy * y + dz * z) / (norm * d);
      const double facing = std::pow(1.0 - along * along, 2.0);
      const double arrive = 0.03 + strokeDelay + (d - nearest) / kSound;
      // The farthest reaches of the channel fade out rather than stop: the roll dies away.
      const double fade = std::clamp((b.length - 1.4 - arrive) / 1.2, 0.0, 1.0);
      if (fade <= 0) continue;
      const double far = d / nearest;
      const double seconds = 0.0025 * std::pow(far, 0.7) * path.Range(0.7, 1.4);
      const double rise = 0.00004 * far * far;  // air takes the highs of far pulses
      AddNWave(s, arrive, seconds, rise, fade * strokeGain * facing * step / 10 * 1.0 / far * path.Range(0.5, 1.0));
      // The finest kinks of the nearest part of the channel: crackle.
      if (far < 1.25)
        for (int k = 0; k < 3; ++k)
          AddNWave(s, arrive + rng.Range(0, 0.01), rng.Range(0.0002, 0.0006), 0.00003,
                   strokeGain * rng.Range(0.1, 0.35) / far);
    }
  }
  return s;
}

}  // namespace

Sound RainLoop() {
  Rng left(1601), right(1602);
  const double len = 8.0;
  return Stereo(R, RainChannel(len, 260, left), RainChannel(len, 260, right), true);
}

Sound Thunder(int index) {
  // A strike close by, one further off that rolls, and a forked one whose
  // three strokes clap again and again.
  static const Bolt kBolts[3] = {{260, 1400, 5.2, 1, 1701}, {700, 2200, 6.0, 1, 1702}, {450, 1600, 5.6, 3, 1703}};
  Signal s = ThunderRoll(kBolts[index]);
  FilterInPlace(s, Biquad::HighPass(R, 25));
  s = Room(s, R, 2.0, 1.2, 0.25, 0.6);
  Brighten(s, R, 0.33, 18.0);
  EndInSilence(s, R, 0.4);
  return Mono(R, s);
}

Sound Voices() {
  // Five far-off voices moaning together, spread across the dark.
  Rng rng(1801);
  const double len = 4.2;
  Signal left = Zeros(R, len), right = Zeros(R, len);
  static const double kPitch[5] = {110, 147, 196, 233, 175};
  static const double kPan[5] = {0.1, 0.85, 0.35, 0.65, 0.5};
  for (int k = 0; k < 5; ++k) {
    VoiceParams v;
    const double start = rng.Range(0.0, 0.6), dur = len - 1.3 - start - rng.Range(0.0, 0.4);
    const double p0 = kPitch[k], p1 = kPitch[k] * rng.Range(0.75, 1.25);
    v.seconds = dur;
    v.pitch = [=](double t) { return p0 + (p1 - p0) * t / dur + p0 * 0.02 * std::sin(2 * kPi * 4.5 * t); };
    v.amp = [=](double t) { return std::pow(std::sin(kPi * std::clamp(t / dur, 0.0, 1.0)), 1.5); };
    v.from = kVowelU;
    v.to = k % 2 ? kVowelA : kVowelO;
    v.vowelMix = Ease(0, 1, dur);
    v.formantScale = k >= 2 ? 1.15 : 1.0;
    v.breath = 0.35;
    v.jitter = 0.01;
    Signal voice = FormantVoice(R, v, rng);
    FilterInPlace(voice, Biquad::LowPass(R, 2200));  // distance takes the edge off
    MixInto(left, voice, Samples(R, start), std::cos(0.5 * kPi * kPan[k]));
    MixInto(right, voice, Samples(R, start), std::sin(0.5 * kPi * kPan[k]));
  }
  left = Room(left, R, 2.0, 1.2, 0.6, 0.5);
  right = Room(right, R, 2.15, 1.2, 0.6, 0.5);
  EndInSilence(left, R, 0.3);
  EndInSilence(right, R, 0.3);
  return Stereo(R, left, right);
}

Sound Horse() {
  // A whinny (a high trilling call that rises and falls), a snort, and
  // hooves stamping on hard ground.
  Rng rng(1901);
  VoiceParams v;
  v.seconds = 1.3;
  v.pitch = [](double t) {
    const double base = t < 0.35 ? 520 + 1100 * t : 905 - 420 * (t - 0.35);
    return base + 90 * std::sin(2 * kPi * 11 * t) * std::min(1.0, t * 3);
  };
  v.amp = Envelope(0.05, 0.8, 0.45);
  v.from = kVowelI;
  v.to = kVowelA;
  v.vowelMix = Line(0, 1, 1.0);
  v.formantScale = 1.25;
  v.bandwidth = 1.4;
  v.breath = 0.3;
  v.jitter = 0.02;
  v.roughness = 0.25;
  v.growlRate = 45;
  v.closing = 0.08;
  Signal s = Zeros(R, 2.9);
  MixInto(s, FormantVoice(R, v, rng), 0, 1.0);
  Signal snort = NoiseBurst(R, 0.25, 0.01, 0.06, Biquad::BandPass(R, 2200, 0.8), rng);
  FadeEnds(snort, R, 0.0, 0.05);
  MixInto(s, snort, Samples(R, 1.4), 1.5);
  // A hoof: a hard click on the ground, then the knock of the hoof's body.
  Signal clop = Modal(R, 0.15, {{380, 0.025, 0.8}, {870, 0.018, 0.5}, {1520, 0.01, 0.3}, {3100, 0.004, 0.3}}, 0.0004);
  MixInto(clop, NoiseBurst(R, 0.01, 0.0001, 0.0012, Biquad::HighPass(R, 2500), rng), 0, 1.2);
  const double hooves[] = {1.75, 1.88, 2.05, 2.3, 2.43, 2.6};
  for (double at : hooves) MixInto(s, clop, Samples(R, at + rng.Range(0, 0.015)), rng.Range(0.6, 0.9));
  s = Room(s, R, 1.2, 0.6, 0.3, 0.5);
  Brighten(s, R, 0.3, 12.0);
  EndInSilence(s, R, 0.2);
  return Mono(R, s);
}

Sound DelimiterPause() {
  // A very soft low tick, then silence: about 300 ms between two spoken
  // coordinates, long enough to hear them as two numbers. The tick rings
  // out slowly enough that its last steps of 16 bits fade, not stop.
  Signal s = Zeros(R, 0.3);
  for (size_t i = 0; i < Samples(R, 0.2); ++i) {
    const double t = double(i) / R;
    s[i] = std::sin(2 * kPi * 700 * t) * AttackDecay(t, 0.001, 0.012);
  }
  return Mono(R, s);
}

}  // namespace soundgen
