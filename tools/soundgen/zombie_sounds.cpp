// The zombie: its shuffling walk (a loop), growls and moans, attack snarls,
// hit cries and death. All rough and wet, with breath and rasp on top so the
// ear can place them, and none can pass for the player.
#include <algorithm>
#include <cmath>

#include "sounds.h"
#include "voice.h"

namespace soundgen {
namespace {

constexpr int R = kFxRate;

// How bright every creature call ends up: a quarter of its energy and more
// in 2-12 kHz, where HRTF tells left from right and front from back.
constexpr double kCreatureShare = 0.35;
constexpr double kMostLiftDb = 16.0;

Signal Thud(double seconds, double cutoff, double decay, Rng& rng) {
  Signal s = NoiseBurst(R, seconds, 0.003, decay, Biquad::LowPass(R, cutoff, 1.0), rng);
  FilterInPlace(s, Biquad::LowPass(R, cutoff));
  return s;
}

// Grit crushed under a footfall: tiny stones clicking, dense at the strike
// and thinning, each click above 5 kHz.
Signal Crunch(double seconds, int grains, Rng& rng) {
  Signal s = Zeros(R, seconds + 0.01);
  for (int k = 0; k < grains; ++k) {
    const double at = seconds * std::pow(rng.Uniform(), 2.0);
    const size_t i = Samples(R, at);
    const double strength = std::exp(-at / (seconds * 0.4)) * rng.Range(0.3, 1.0);
    s[i] += strength * rng.White();
    s[i + 1] -= strength * rng.White() * 0.7;
  }
  FilterInPlace(s, Biquad::HighPass(R, 6500));
  FilterInPlace(s, Biquad::HighPass(R, 6500));
  return s;
}

// A dragged foot that catches and scrapes: `catches` jerks of a rasping hiss
// high in the band, each a sharp rise and a quick fall, grit in between.
Signal Scrape(double seconds, int catches, Rng& rng) {
  Signal s = WhiteNoise(R, seconds, rng);
  FilterInPlace(s, Biquad::BandPass(R, 9500, 0.9));
  FilterInPlace(s, Biquad::HighPass(R, 4000));
  std::vector<double> at(static_cast<size_t>(catches), 0.0);
  for (int k = 0; k < catches; ++k) at[size_t(k)] = seconds * (k + rng.Range(0.1, 0.6)) / catches;
  double peak = 0;
  for (double v : s) peak = std::max(peak, std::fabs(v));
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = double(i) / R;
    double e = 0.03;
    for (const double a : at) e += Window(t - a, 0.002, 0.045, 0.012);
    // Each catch is a dense rasp at full strength (saturated, so its peaks
    // are not far above its body), the drag between them faint.
    s[i] = std::tanh(3.0 * s[i] / peak) * e * std::sin(kPi * t / seconds);
  }
  FilterInPlace(s, Biquad::HighPass(R, 4000));
  MixInto(s, Crunch(seconds * 0.9, catches * 8, rng), 0, 0.3);
  return s;
}

// A cry that answers a shot starts a beat after the bang, once the blast is
// past its peak, and carries breath torn high above the shot's body.
constexpr double kCryAfterShot = 0.1;

// Breath rasped through the throat: noise above 6.5 kHz riding the voice's own
// envelope, where the shot and its tail are weakest.
void AddRasp(Signal& s, const Signal& voice, double at, double gain, Rng& rng) {
  Signal r = WhiteNoise(R, double(voice.size()) / R, rng);
  FilterInPlace(r, Biquad::HighPass(R, 6500));
  FilterInPlace(r, Biquad::HighPass(R, 6500));
  const double follow = 1.0 - std::exp(-1.0 / (0.004 * R));
  double envelope = 0;
  for (size_t i = 0; i < r.size(); ++i) {
    envelope += follow * (std::fabs(voice[i]) - envelope);
    r[i] *= envelope;
  }
  MixInto(s, r, Samples(R, at), gain);
}

// The chest of a cry is lost under the shot anyway: less of it, so the
// cry's energy goes where it is heard.
void ThinBody(Signal& voice) {
  FilterInPlace(voice, Biquad::HighPass(R, 450));
  FilterInPlace(voice, Biquad::HighPass(R, 450));
}

// Gurgles: bubbles of fluid in the throat, each a short rising chirp.
void AddGurgle(Signal& s, double from, double to, int count, Rng& rng) {
  for (int k = 0; k < count; ++k) {
    Signal bubble(Samples(R, 0.04));
    const double f0 = rng.Range(300, 900);
    double phase = 0;
    for (size_t i = 0; i < bubble.size(); ++i) {
      const double t = double(i) / R;
      phase += 2 * kPi * f0 * (1 + 20 * t) / R;
      bubble[i] = std::sin(phase) * AttackDecay(t, 0.002, 0.01);
    }
    MixInto(s, bubble, Samples(R, rng.Range(from, to)), rng.Range(0.15, 0.35));
  }
}

VoiceParams Growl(double seconds, double pitch0, double pitch1, Vowel from, Vowel to) {
  VoiceParams v;
  v.seconds = seconds;
  v.pitch = Line(pitch0, pitch1, seconds);
  v.amp = Envelope(0.08, seconds * 0.5, seconds * 0.5 - 0.08);
  v.from = from;
  v.to = to;
  v.vowelMix = Ease(0, 1, seconds);
  v.formantScale = 0.9;
  v.bandwidth = 1.6;
  v.breath = 0.35;
  v.jitter = 0.05;
  v.shimmer = 0.25;
  v.roughness = 0.6;
  v.growlRate = 27;
  v.subharmonic = 0.4;
  v.formantDrift = 0.08;
  v.closing = 0.08;
  return v;
}

// A shot landing in wet flesh: the smack every zombie hit cry starts with.
Signal WetSmack(Rng& rng) { return NoiseBurst(R, 0.1, 0.0005, 0.012, Biquad::BandPass(R, 1100, 0.9), rng); }

// Teeth meeting: the click of the jaw in the zombie's attack calls.
Signal JawClick() {
  return Modal(R, 0.03, {{1800, 0.004, 0.5}, {3900, 0.003, 0.4}, {6100, 0.002, 0.3}}, 0.0002);
}

// The last touches every zombie call gets: a little of the open field round
// it, its edge, and an end in silence.
Sound Finish(Signal s, double room) {
  if (room > 0) s = Room(s, R, 1.0, room, 0.2, 0.5);
  Brighten(s, R, kCreatureShare, kMostLiftDb);
  EndInSilence(s, R, 0.08);
  return Mono(R, s);
}

}  // namespace

Sound ZombieWalk() {
  // A limping gait: a heavy step and a drag, a lighter step and a longer
  // drag. Heard from far off under rain and music, so its energy is in short
  // bright events: grit crunched at each footfall and a foot that catches
  // and scrapes as it drags, high above the rain's and the music's bands;
  // the thud of each step is only its body.
  Rng rng(2001);
  const double len = 2.4;
  Signal s = Zeros(R, len);
  MixInto(s, Thud(0.25, 240, 0.05, rng), Samples(R, 0.05), 0.2, true);
  MixInto(s, Crunch(0.14, 90, rng), Samples(R, 0.05), 1.0, true);
  MixInto(s, Scrape(0.55, 4, rng), Samples(R, 0.22), 0.8, true);
  MixInto(s, Thud(0.25, 300, 0.035, rng), Samples(R, 1.25), 0.15, true);
  MixInto(s, Crunch(0.12, 70, rng), Samples(R, 1.25), 0.8, true);
  MixInto(s, Scrape(0.8, 6, rng), Samples(R, 1.4), 0.7, true);
  // A faint rustle of the feet never quite stops.
  Signal bed = WhiteNoise(R, len, rng);
  FilterInPlace(bed, Biquad::HighPass(R, 3000), true);
  MixInto(s, bed, 0, 0.004, true);
  return Mono(R, s, true);
}

Sound ZombieDeath() {
  // A last gurgling groan sinking into silence, then the body collapses.
  Rng rng(2101);
  // It cries out first, high, then sinks.
  VoiceParams v = Growl(1.0, 190, 42, kVowelA, kVowelU);
  v.formantScale = 1.2;
  v.amp = Envelope(0.05, 0.45, 0.5);
  v.roughness = 0.8;
  v.growlRate = 19;
  Signal s = Zeros(R, 1.5);
  Signal groan = FormantVoice(R, v, rng);
  ThinBody(groan);
  MixInto(s, groan, Samples(R, kCryAfterShot), 1.0);
  AddRasp(s, groan, kCryAfterShot, 11.0, rng);
  AddGurgle(s, 0.45, 1.0, 9, rng);
  MixInto(s, Thud(0.25, 200, 0.05, rng), Samples(R, 1.02), 2.2);
  MixInto(s, Thud(0.2, 260, 0.035, rng), Samples(R, 1.14), 1.0);
  // The body's weight on the grass: a short hiss of crushed blades.
  MixInto(s, NoiseBurst(R, 0.15, 0.003, 0.03, Biquad::BandPass(R, 3000, 0.7), rng), Samples(R, 1.02), 0.5);
  return Finish(s, 0.5);
}

Sound ZombieHit(int index) {
  Rng rng(2200 + index);
  Signal s = Zeros(R, 0.6);
  if (index == 0) {
    // A wet smack and a shriek, "eeah!", high and tearing.
    VoiceParams v = Growl(0.42, 360, 200, kVowelI, kVowelA);
    v.amp = Envelope(0.01, 0.12, 0.29);
    v.roughness = 0.45;
    v.formantScale = 1.45;
    v.closing = 0.06;
    MixInto(s, WetSmack(rng), 0, 0.25);
    // The gasp between the blow and the shriek.
    Signal gasp = WhiteNoise(R, kCryAfterShot, rng);
    FilterInPlace(gasp, Biquad::HighPass(R, 2500));
    for (size_t i = 0; i < gasp.size(); ++i) gasp[i] *= double(i) / double(gasp.size());
    MixInto(s, gasp, Samples(R, 0.005), 0.03);
    Signal shriek = FormantVoice(R, v, rng);
    ThinBody(shriek);
    MixInto(s, shriek, Samples(R, kCryAfterShot), 1.0);
    AddRasp(s, shriek, kCryAfterShot, 10.0, rng);
  } else {
    // A dull thud into the chest and a choked grunt with a cough of breath:
    // "uhk-hh", short and low.
    VoiceParams v = Growl(0.22, 130, 85, kVowelUh, kVowelO);
    v.amp = Envelope(0.015, 0.08, 0.12);
    v.subharmonic = 0.9;
    v.roughness = 0.9;
    v.growlRate = 16;
    MixInto(s, Thud(0.12, 350, 0.02, rng), 0, 0.4);
    MixInto(s, WetSmack(rng), 0, 0.25);  // the same wet flesh as the shriek's: one creature hit
    Signal grunt = FormantVoice(R, v, rng);
    ThinBody(grunt);
    MixInto(s, grunt, Samples(R, kCryAfterShot), 1.0);
    AddRasp(s, grunt, kCryAfterShot, 6.0, rng);
    MixInto(s, NoiseBurst(R, 0.18, 0.005, 0.05, Biquad::BandPass(R, 6000, 0.8), rng), Samples(R, 0.3), 1.1);
    // and a wheeze of breath after it
    Signal wheeze = NoiseBurst(R, 0.2, 0.02, 0.06, Biquad::HighPass(R, 7000), rng);
    FilterInPlace(wheeze, Biquad::HighPass(R, 7000));
    MixInto(s, wheeze, Samples(R, 0.33), 0.5);
    AddGurgle(s, 0.32, 0.46, 4, rng);
  }
  return Finish(s, 0.0);
}

Sound ZombieVocal(int index) {
  Rng rng(2300 + index);
  if (index == 0) {
    // The attack: a snarl through bared teeth in two bursts, "rrih-ihh",
    // breath hissing in it and the jaw snapping between (the chatter's
    // kin, not a howl's).
    const double len = 0.85;
    VoiceParams v = Growl(len, 125, 100, kVowelE, kVowelI);
    v.amp = [=](double t) {
      const double first = Window(t, 0.02, 0.35, 0.1);
      const double second = Window(t - 0.4, 0.03, len - 0.42, 0.3) * 0.85;
      return first + second;
    };
    v.roughness = 0.85;
    v.growlRate = 33;
    v.breath = 0.75;
    Signal s = FormantVoice(R, v, rng);
    s.resize(Samples(R, 1.0), 0.0);
    for (int k = 0; k < 3; ++k) MixInto(s, JawClick(), Samples(R, 0.33 + 0.04 * k + rng.Range(0, 0.01)), 0.35);
    return Finish(s, 0.3);
  }
  // A hissing chatter: breath forced through bared teeth in quick snatches,
  // with the jaw clicking between them.
  Signal s = Zeros(R, 0.9);
  VoiceParams v = Growl(0.7, 70, 60, kVowelE, kVowelI);
  v.breath = 0.92;  // almost all breath: a whisper of a snarl
  v.roughness = 0.3;
  v.amp = [](double t) {
    const double chop = 0.5 + 0.5 * std::sin(2 * kPi * 9 * t);
    return Envelope(0.03, 0.45, 0.22)(t) * chop * chop;
  };
  MixInto(s, FormantVoice(R, v, rng), 0, 1.0);
  for (int k = 0; k < 6; ++k) MixInto(s, JawClick(), Samples(R, 0.05 + 0.111 * k + rng.Range(0, 0.01)), 0.35);
  return Finish(s, 0.25);
}

Sound ZombieHowl(int index) {
  // Long calls, each its own shape: a moan that swells and sinks, a wail
  // that climbs and breaks, a sob in three heaves, a guttural bellow.
  Rng rng(2400 + index);
  VoiceParams v;
  double len = 1.3;
  switch (index) {
    case 0: {
      len = 1.15;
      v = Growl(len, 95, 80, kVowelU, kVowelA);
      v.pitch = [=](double t) { return 95 - 15 * t / len + 14 * std::sin(kPi * t / len); };
      v.amp = [=](double t) { return std::pow(std::sin(kPi * std::clamp(t / len, 0.0, 1.0)), 0.7); };
      v.roughness = 0.35;
      v.growlRate = 20;
      break;
    }
    case 1: {
      len = 1.1;
      v = Growl(len, 150, 330, kVowelO, kVowelE);
      // Climbs, then the voice breaks upward for a moment and falls away.
      v.pitch = [=](double t) {
        const double x = t / len;
        return (x < 0.6 ? 150 + 180 * x / 0.6 : 330 - 220 * (x - 0.6) / 0.4) * (x > 0.55 && x < 0.65 ? 1.5 : 1.0);
      };
      v.amp = Envelope(0.15, 0.55, 0.4);
      v.roughness = 0.2;
      v.subharmonic = 0.1;
      v.breath = 0.25;
      v.formantScale = 1.05;
      break;
    }
    case 2: {
      len = 1.15;
      v = Growl(len, 78, 62, kVowelUh, kVowelO);
      // Three heaves, each a little weaker and lower.
      v.amp = [=](double t) {
        double a = 0;
        for (int k = 0; k < 3; ++k) a += Window(t - 0.38 * k, 0.05, 0.3, 0.15) * (1 - 0.2 * k);
        return a;
      };
      v.pitch = [=](double t) { return 84 - 8 * std::floor(t / 0.38) - 14 * std::fmod(t, 0.38); };
      v.roughness = 0.5;
      v.growlRate = 12;
      v.breath = 0.5;
      break;
    }
    default: {
      len = 1.0;
      v = Growl(len, 140, 70, kVowelA, kVowelO);
      v.amp = Envelope(0.03, 0.47, 0.5);
      v.roughness = 0.95;
      v.growlRate = 38;
      v.subharmonic = 0.8;
      v.jitter = 0.09;
      v.closing = 0.05;
      break;
    }
  }
  Signal s = FormantVoice(R, v, rng);
  s.resize(Samples(R, len + 0.35), 0.0);  // room for the tail
  return Finish(s, 0.35);
}

}  // namespace soundgen
