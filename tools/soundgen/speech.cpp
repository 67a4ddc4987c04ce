// Flite, used as a library: one voice registered once, one wave per text,
// brought to the pack's rate by libsamplerate and given more presence.
#include "speech.h"

#include <flite/flite.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

extern "C" cst_voice* register_cmu_us_rms(const char* voxdir);

namespace soundgen {
namespace {

constexpr double kWindowSeconds = 0.005;
constexpr double kSilenceBelowDb = -45.0;  // relative to the loudest window
constexpr double kMarginSeconds = 0.004;   // silence left before the word
// After the word's last window above the silence mark, its own fall into
// silence (the breath of a final "s", the release of a "t") is kept for this
// long; the pack's end fade (ends.h) then takes it down into silence.
constexpr double kReleaseSeconds = 0.02;  // and no longer: spoken coordinates run together
constexpr float kDurationStretch = 0.9f;

cst_voice* Voice() {
  static cst_voice* voice = [] {
    flite_init();
    cst_voice* v = register_cmu_us_rms(nullptr);
    if (!v) throw std::runtime_error("Flite: the rms voice did not register");
    // A touch quicker than Flite's default, so "twenty five" sounds like one number.
    feat_set_float(v->features, "duration_stretch", kDurationStretch);
    return v;
  }();
  return voice;
}

// Cuts leading and trailing silence, judged on 5 ms windows, keeping the
// word's release into silence.
Signal Trim(const Signal& s, int rate) {
  const size_t w = Samples(rate, kWindowSeconds);
  const size_t windows = s.size() / w;
  std::vector<double> rms(windows, 0.0);
  double loudest = 0;
  for (size_t k = 0; k < windows; ++k) {
    double sum = 0;
    for (size_t i = k * w; i < (k + 1) * w; ++i) sum += s[i] * s[i];
    rms[k] = std::sqrt(sum / double(w));
    loudest = std::max(loudest, rms[k]);
  }
  if (loudest <= 0) return {};
  const double floor = loudest * std::pow(10.0, kSilenceBelowDb / 20.0);
  size_t first = 0, last = windows;
  while (first < windows && rms[first] < floor) ++first;
  while (last > first && rms[last - 1] < floor) --last;
  if (first >= last) return {};
  const size_t margin = Samples(rate, kMarginSeconds);
  const size_t begin = first * w > margin ? first * w - margin : 0;
  const size_t sounding = last * w;
  const size_t end = std::min(s.size(), sounding + Samples(rate, kReleaseSeconds));
  Signal out(s.begin() + long(begin), s.begin() + long(end));
  FadeEnds(out, rate, 0.002, 0.003);
  return out;
}

// Presence: the consonants and the upper formants, where rain and shots are
// least able to cover the words, lifted over the vowels' low body.
void LiftPresence(Signal& s, int rate) {
  FilterInPlace(s, Biquad::Peaking(rate, 3000, 0.8, 7.0));
  FilterInPlace(s, Biquad::HighShelf(rate, 4500, 3.0));
  FilterInPlace(s, Biquad::Peaking(rate, 250, 0.9, -3.0));  // less boom under the vowels
}

}  // namespace

Sound Speak(const std::string& text) {
  cst_wave* wave = flite_text_to_wave(text.c_str(), Voice());
  if (!wave || wave->num_samples <= 0 || wave->num_channels != 1)
    throw std::runtime_error("Flite gave no speech for \"" + text + "\"");
  const int rate = wave->sample_rate;
  Signal s(size_t(wave->num_samples));
  for (size_t i = 0; i < s.size(); ++i) s[i] = wave->samples[i] / 32768.0;
  delete_wave(wave);
  FilterInPlace(s, Biquad::HighPass(rate, 70));  // no rumble or offset under the words
  const Signal trimmed = Trim(s, rate);
  if (trimmed.size() < Samples(rate, 0.08))
    throw std::runtime_error("Flite's speech for \"" + text + "\" is empty after trimming");
  Signal out = Resample(trimmed, rate, kFxRate);
  LiftPresence(out, kFxRate);
  FadeEnds(out, kFxRate, 0.002, 0.003);
  return Mono(kFxRate, out);
}

}  // namespace soundgen
