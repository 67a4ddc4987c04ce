// The player's own voice (hurt, hit, death) and the respawn shimmer.
#include <cmath>

#include "sounds.h"
#include "voice.h"

namespace soundgen {
namespace {

constexpr int R = kFxRate;

Signal BodyThump(double seconds, Rng& rng) {
  return NoiseBurst(R, seconds, 0.002, 0.04, Biquad::LowPass(R, 220, 1.0), rng);
}

}  // namespace

Sound Hurt() {
  // A short grunt through clenched teeth: "uh!".
  Rng rng(1001);
  VoiceParams v;
  v.seconds = 0.32;
  v.pitch = Line(165, 120, 0.32);
  v.amp = Envelope(0.015, 0.1, 0.2);
  v.from = kVowelUh;
  v.to = kVowelU;
  v.vowelMix = Line(0, 1, 0.32);
  v.breath = 0.25;
  v.jitter = 0.02;
  Signal s = FormantVoice(R, v, rng);
  FadeEnds(s, R, 0.002, 0.0);
  EndInSilence(s, R, 0.03);
  return Mono(R, s);
}

Sound PlayerHit() {
  // A blow lands: a thump and a sharp cry, "agh!".
  Rng rng(1101);
  VoiceParams v;
  v.seconds = 0.5;
  v.pitch = [](double t) { return 230 - 110 * t / 0.5 + 15 * std::sin(2 * kPi * 7 * t); };
  v.amp = Envelope(0.01, 0.15, 0.33);
  v.from = kVowelE;
  v.to = kVowelA;
  v.vowelMix = Line(0, 1, 0.1);
  v.breath = 0.2;
  v.jitter = 0.03;
  v.roughness = 0.2;
  Signal s = Zeros(R, 0.55);
  MixInto(s, BodyThump(0.2, rng), 0, 1.5);
  MixInto(s, FormantVoice(R, v, rng), Samples(R, 0.03), 1.0);
  EndInSilence(s, R, 0.04);
  return Mono(R, s);
}

Sound PlayerDeath() {
  // A long falling cry that chokes off, then the body hits the ground.
  Rng rng(1201);
  VoiceParams v;
  v.seconds = 1.1;
  v.pitch = [](double t) { return 260 * std::exp(-t / 0.7) + 70 + 10 * std::sin(2 * kPi * 5 * t); };
  v.amp = Envelope(0.03, 0.5, 0.55);
  v.from = kVowelA;
  v.to = kVowelO;
  v.vowelMix = Ease(0, 1, 1.1);
  v.breath = 0.2;
  v.jitter = 0.04;
  v.roughness = 0.35;
  v.growlRate = 18;
  Signal s = Zeros(R, 1.45);
  MixInto(s, FormantVoice(R, v, rng), 0, 1.0);
  MixInto(s, BodyThump(0.3, rng), Samples(R, 1.1), 2.0);
  MixInto(s, BodyThump(0.2, rng), Samples(R, 1.22), 1.0);
  s = OpenAir(s, R);
  EndInSilence(s, R, 0.05);
  return Mono(R, s);
}

Sound Respawn() {
  // A rising shimmer of bell-like partials over a swelling breath of air.
  Rng rng(1301);
  const double len = 1.2;
  Signal s = Zeros(R, len);
  static const double kNotes[] = {1046.5, 1318.5, 1568.0, 2093.0, 2637.0};
  for (int k = 0; k < 5; ++k) {
    Signal bell(Samples(R, 0.7));
    for (size_t i = 0; i < bell.size(); ++i) {
      const double t = double(i) / R, f = kNotes[k];
      const double mod = 1.5 * std::exp(-t / 0.2) * std::sin(2 * kPi * f * 2.0 * t);
      const double trem = 1.0 + 0.3 * std::sin(2 * kPi * 9 * t);
      bell[i] = std::sin(2 * kPi * f * t + mod) * AttackDecay(t, 0.01, 0.09) * trem;
    }
    MixInto(s, bell, Samples(R, 0.09 * k), 0.35);
  }
  Signal air = WhiteNoise(R, len, rng);
  FilterInPlace(air, Biquad::BandPass(R, 6000, 1.0));
  for (size_t i = 0; i < air.size(); ++i) air[i] *= 0.35 * Window(double(i) / R, 0.45, 0.95, 0.45);
  MixInto(s, air, 0, 1.0);
  s = Room(s, R, 1.0, 0.4, 0.35, 0.3);
  Brighten(s, R, 0.32, 12.0);
  EndInSilence(s, R, 0.15);
  return Mono(R, s);
}

}  // namespace soundgen
