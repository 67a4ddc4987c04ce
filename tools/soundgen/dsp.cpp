// The DSP kit: noise, filters, envelopes, modal resonators, resampling, the room and the band limit.
#include "dsp.h"

#include <samplerate.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <stdexcept>
#include <string>

#include "fft.h"

namespace soundgen {

// The loop flag is only stored here and nothing joins the ends, so a caller passing true must have
// built the signal circularly, as RainLoop does with its wrapped filters and mixes.
Sound Mono(int rate, Signal s, bool loop) {
  Sound out;
  out.rate = rate;
  out.loop = loop;
  out.channels.push_back(std::move(s));
  return out;
}

// The shorter side is padded with zeros at its end, so both channels come out the same length.
Sound Stereo(int rate, Signal left, Signal right, bool loop) {
  Sound out;
  out.rate = rate;
  out.loop = loop;
  const size_t n = std::max(left.size(), right.size());
  left.resize(n, 0.0);
  right.resize(n, 0.0);
  out.channels.push_back(std::move(left));
  out.channels.push_back(std::move(right));
  return out;
}

// Zero is a fixed point of the xorshift in Next, so a zero state would yield zeros for good and is
// replaced by 1. The eight discarded draws stir the state, so that neighbouring seeds such as 1601
// and 1602 part ways before their first use.
Rng::Rng(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull) {
  if (state_ == 0) state_ = 1;
  for (int i = 0; i < 8; ++i) Next();
}

uint64_t Rng::Next() {
  state_ ^= state_ >> 12;
  state_ ^= state_ << 25;
  state_ ^= state_ >> 27;
  return state_ * 0x2545F4914F6CDD1Dull;
}

// The top 53 bits fill a double's mantissa exactly, and the factor is 2^-53, so the result lies in
// [0, 1) and never reaches 1.
double Rng::Uniform() { return double(Next() >> 11) * (1.0 / 9007199254740992.0); }
double Rng::Range(double lo, double hi) { return lo + (hi - lo) * Uniform(); }
double Rng::White() { return 2.0 * Uniform() - 1.0; }

Biquad Biquad::LowPass(double rate, double freq, double q) {
  Biquad f;
  f.SetLowPass(rate, freq, q);
  return f;
}

// Only the coefficients change and the filter's memory stays, which lets Rush retune a running
// filter every 16 samples. The clamp keeps the corner below half the rate, where sin(w) and with
// it alpha would vanish. Dividing by a0 up front leaves Process without a division; the gain at 0
// Hz is 1.
void Biquad::SetLowPass(double rate, double freq, double q) {
  freq = std::clamp(freq, 10.0, rate * 0.45);
  const double w = 2 * kPi * freq / rate, c = std::cos(w), alpha = std::sin(w) / (2 * q);
  const double a0 = 1 + alpha;
  b0_ = (1 - c) / 2 / a0;
  b1_ = (1 - c) / a0;
  b2_ = b0_;
  a1_ = -2 * c / a0;
  a2_ = (1 - alpha) / a0;
}

Biquad Biquad::HighPass(double rate, double freq, double q) {
  Biquad f;
  freq = std::clamp(freq, 10.0, rate * 0.45);
  const double w = 2 * kPi * freq / rate, c = std::cos(w), alpha = std::sin(w) / (2 * q);
  const double a0 = 1 + alpha;
  f.b0_ = (1 + c) / 2 / a0;
  f.b1_ = -(1 + c) / a0;
  f.b2_ = f.b0_;
  f.a1_ = -2 * c / a0;
  f.a2_ = (1 - alpha) / a0;
  return f;
}

Biquad Biquad::BandPass(double rate, double freq, double q) {
  Biquad f;
  f.SetBandPass(rate, freq, q);
  return f;
}

// Scaled for a gain of 1 at the centre whatever q is, so a narrower band lets through less noise
// and sounds quieter. Like SetLowPass, it keeps the filter's memory.
void Biquad::SetBandPass(double rate, double freq, double q) {
  freq = std::clamp(freq, 10.0, rate * 0.45);
  const double w = 2 * kPi * freq / rate, c = std::cos(w), alpha = std::sin(w) / (2 * q);
  const double a0 = 1 + alpha;
  b0_ = alpha / a0;
  b1_ = 0;
  b2_ = -alpha / a0;
  a1_ = -2 * c / a0;
  a2_ = (1 - alpha) / a0;
}

Biquad Biquad::Peaking(double rate, double freq, double q, double gainDb) {
  Biquad f;
  freq = std::clamp(freq, 10.0, rate * 0.45);
  // The square root of the wanted gain, because numerator and denominator each supply one factor
  // of it at the centre: for 6 dB, a is about 1.41 and the peak a * a about 2.
  const double a = std::pow(10.0, gainDb / 40.0);
  const double w = 2 * kPi * freq / rate, c = std::cos(w), alpha = std::sin(w) / (2 * q);
  const double a0 = 1 + alpha / a;
  f.b0_ = (1 + alpha * a) / a0;
  f.b1_ = -2 * c / a0;
  f.b2_ = (1 - alpha * a) / a0;
  f.a1_ = -2 * c / a0;
  f.a2_ = (1 - alpha / a) / a0;
  return f;
}

// The gain stays 1 at 0 Hz and climbs to a * a, the full gainDb, at the top of the band. The
// sqrt(2) in alpha stands for a fixed slope, so there is no q to choose.
Biquad Biquad::HighShelf(double rate, double freq, double gainDb) {
  Biquad f;
  freq = std::clamp(freq, 10.0, rate * 0.45);
  const double a = std::pow(10.0, gainDb / 40.0);
  const double w = 2 * kPi * freq / rate, c = std::cos(w), alpha = std::sin(w) / 2 * std::sqrt(2.0);
  const double sa = 2 * std::sqrt(a) * alpha;
  const double a0 = (a + 1) - (a - 1) * c + sa;
  f.b0_ = a * ((a + 1) + (a - 1) * c + sa) / a0;
  f.b1_ = -2 * a * ((a - 1) + (a + 1) * c) / a0;
  f.b2_ = a * ((a + 1) + (a - 1) * c - sa) / a0;
  f.a1_ = 2 * ((a - 1) - (a + 1) * c) / a0;
  f.a2_ = ((a + 1) - (a - 1) * c - sa) / a0;
  return f;
}

// The result depends on the two previous inputs and outputs, so samples must come in order, and
// one instance serves one signal. The older value of each pair must be moved before the newer is
// overwritten.
double Biquad::Process(double x) {
  const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
  x2_ = x1_;
  x1_ = x;
  y2_ = y1_;
  y1_ = y;
  return y;
}

// Rounds to nearest because truncation would lose a sample to floating-point error: 0.29 * 100 is
// just under 29. Seconds must not be negative, since the result is unsigned.
size_t Samples(int rate, double seconds) { return size_t(std::llround(seconds * rate)); }
Signal Zeros(int rate, double seconds) { return Signal(Samples(rate, seconds), 0.0); }

Signal WhiteNoise(int rate, double seconds, Rng& rng) {
  Signal s(Samples(rate, seconds));
  for (double& x : s) x = rng.White();
  return s;
}

// The envelope shapes the noise before the filter, so the filter's own ringing can outlast the
// decay, up to the end of the burst.
Signal NoiseBurst(int rate, double seconds, double attack, double decay, Biquad filter, Rng& rng) {
  Signal s = WhiteNoise(rate, seconds, rng);
  for (size_t i = 0; i < s.size(); ++i) s[i] *= AttackDecay(double(i) / rate, attack, decay);
  FilterInPlace(s, filter);
  return s;
}

// The decay is a time constant, not a length: with attack 0.01 and decay 0.06 the level is 1 at
// 0.01 s, 0.37 at 0.07 s, and never quite zero. An attack of 0 starts at full level without
// dividing by it.
double AttackDecay(double t, double attack, double decay) {
  if (t < 0) return 0;
  if (t < attack) return t / attack;
  return std::exp(-(t - attack) / decay);
}

// Where the two ramps overlap in a short window the lower one wins, so the level stays continuous
// but may not reach 1. A zero attack or release skips its ramp and the division.
double Window(double t, double attack, double length, double release) {
  if (t < 0 || t > length) return 0;
  double g = 1;
  if (attack > 0 && t < attack) g = t / attack;
  if (release > 0 && t > length - release) g = std::min(g, (length - t) / release);
  return g;
}

// The destination never grows: a linear mix drops what falls outside it, a circular one wraps it
// round, even several times.
void MixInto(Signal& dst, const Signal& src, long offset, double gain, bool circular) {
  const long n = long(dst.size());
  if (n == 0) return;
  for (size_t i = 0; i < src.size(); ++i) {
    long j = offset + long(i);
    if (circular) {
      j %= n;
      // The remainder takes the sign of the dividend in C++: with n = 100, position -30 stays -30
      // and needs n added to become 70.
      if (j < 0) j += n;
    } else if (j < 0 || j >= n) {
      continue;
    }
    dst[size_t(j)] += gain * src[i];
  }
}

void Scale(Signal& s, double gain) {
  for (double& x : s) x *= gain;
}

double Peak(const Signal& s) {
  double p = 0;
  for (double x : s) p = std::max(p, std::fabs(x));
  return p;
}

Signal Modal(int rate, double seconds, const std::vector<Mode>& modes, double attack) {
  Signal s(Samples(rate, seconds), 0.0);
  for (const Mode& m : modes) {
    if (m.freq > kHighestShareOfRate * rate) continue;  // would only alias or hiss at the band's top
    // Radians per sample, not per second, which is why it is multiplied by the index below and not
    // by t.
    const double w = 2 * kPi * m.freq / rate;
    // Sine by recurrence would drift differently per compiler; std::sin keeps it plain.
    for (size_t i = 0; i < s.size(); ++i) {
      const double t = double(i) / rate;
      s[i] += m.gain * AttackDecay(t, attack, m.decay) * std::sin(w * double(i));
    }
  }
  return s;
}

// A windowed-sinc low-pass of 301 taps, built once and shared by every call. It is centred on each
// sample, so it removes the highs without delaying the signal.
void BandLimit(Signal& s, bool circular) {
  constexpr size_t kHalf = 150;
  static const std::vector<double> kernel = [] {
    std::vector<double> k(2 * kHalf + 1);
    const double fc = kHighestShareOfRate;
    double sum = 0;
    for (size_t i = 0; i < k.size(); ++i) {
      const double d = double(i) - double(kHalf);
      const double sinc = d == 0 ? 2 * fc : std::sin(2 * kPi * fc * d) / (kPi * d);
      const double x = double(i) / double(2 * kHalf);
      k[i] = sinc * (0.42 - 0.5 * std::cos(2 * kPi * x) + 0.08 * std::cos(4 * kPi * x));  // Blackman
      sum += k[i];
    }
    // Makes the taps sum to 1, so that low frequencies keep their level.
    for (double& v : k) v /= sum;
    return k;
  }();
  const size_t n = s.size();
  if (n == 0) return;
  // The signal with kHalf samples either side: its own other end for a loop, silence otherwise.
  Signal padded(n + 2 * kHalf, 0.0);
  std::copy(s.begin(), s.end(), padded.begin() + long(kHalf));
  if (circular)
    for (size_t i = 0; i < kHalf; ++i) {
      // The remainders let a loop shorter than kHalf repeat as often as needed: with n = 100 and i
      // = 120 this reads s[79], which is position -121 wrapped twice.
      padded[kHalf - 1 - i] = s[(n - 1 - i % n + n) % n];
      padded[kHalf + n + i] = s[i % n];
    }
  for (size_t i = 0; i < n; ++i) {
    // x[kHalf] is the original s[i]. Reading from the padded copy is what allows s to be
    // overwritten as the loop runs.
    const double* x = &padded[i];
    double acc = kernel[kHalf] * x[kHalf];
    for (size_t k = 0; k < kHalf; ++k) acc += kernel[k] * (x[k] + x[2 * kHalf - k]);  // the kernel is symmetric
    s[i] = acc;
  }
}

Signal Resample(const Signal& s, int from, int to, Converter converter) {
  std::vector<float> in(s.begin(), s.end());
  const double ratio = double(to) / double(from);
  // Rounded up with 16 frames to spare; output_frames_gen then tells how many were really written,
  // and the rest is cut off.
  std::vector<float> out(size_t(std::ceil(double(in.size()) * ratio)) + 16, 0.0f);
  SRC_DATA data{};
  data.data_in = in.data();
  data.input_frames = long(in.size());
  data.data_out = out.data();
  data.output_frames = long(out.size());
  data.src_ratio = ratio;
  data.end_of_input = 1;
  const int type = converter == Converter::kBest ? SRC_SINC_BEST_QUALITY : SRC_SINC_MEDIUM_QUALITY;
  if (const int err = src_simple(&data, type, 1))
    throw std::runtime_error(std::string("libsamplerate: ") + src_strerror(err));
  return Signal(out.begin(), out.begin() + data.output_frames_gen);
}

// Eight delay lines feed back into one another, their outputs mixed and returned to their inputs.
// The result is as long as the dry signal, so the tail is cut at its end: callers leave quiet time
// there and follow with EndInSilence.
Signal Room(const Signal& dry, int rate, double size, double rt60, double wet, double damping) {
  static const double kLineMs[8] = {23.3, 29.1, 31.7, 37.9, 41.3, 43.7, 47.9, 53.9};
  struct Line {
    Signal buffer;
    size_t pos = 0;
    double gain = 0, lowGain = 0, store = 0;
  };
  std::vector<Line> lines(8);
  for (int k = 0; k < 8; ++k) {
    Line& l = lines[size_t(k)];
    l.buffer.assign(std::max<size_t>(1, Samples(rate, kLineMs[k] * size / 1000.0)), 0.0);
    const double seconds = double(l.buffer.size()) / rate;
    // Each pass loses its share of 60 dB per rt60, so long and short lines die away together: the
    // 23.3 ms line at size 2 takes 46.6 ms, and with rt60 1.2 its gain is about 0.76.
    l.gain = std::pow(10.0, -3.0 * seconds / rt60);
    // The one-pole low-pass in the loop: highs die in rt60 * (1 - damping).
    const double highGain = std::pow(10.0, -3.0 * seconds / (rt60 * std::max(0.05, 1.0 - damping)));
    l.lowGain = std::clamp(1.0 - highGain / l.gain, 0.0, 0.95);
  }
  Signal out(dry.size());
  double outs[8];
  for (size_t i = 0; i < dry.size(); ++i) {
    double sum = 0;
    for (int k = 0; k < 8; ++k) {
      Line& l = lines[size_t(k)];
      l.store = l.buffer[l.pos] * (1 - l.lowGain) + l.store * l.lowGain;
      outs[k] = l.store * l.gain;
      sum += outs[k];
    }
    // Subtracting a quarter of the sum from each output is a Householder reflection, which spreads
    // the sound over all lines but keeps its energy, leaving the decay to the gains. All eight
    // outputs must be read before any line is written.
    const double householder = 2.0 / 8.0 * sum;
    double y = 0;
    for (int k = 0; k < 8; ++k) {
      Line& l = lines[size_t(k)];
      l.buffer[l.pos] = dry[i] * 0.35 + outs[k] - householder;
      l.pos = (l.pos + 1) % l.buffer.size();
      y += (k % 2 ? -1.0 : 1.0) * outs[k];
    }
    out[i] = dry[i] + wet * y * 0.5;
  }
  return out;
}

Signal OpenAir(const Signal& dry, int rate) { return Room(dry, rate, 0.5, 0.3, 0.12, 0.6); }

// Finds the smallest lift that gives 2-12 kHz the wanted share of the energy, and applies it to
// the whole signal at once. A signal already bright enough is left untouched; one that would need
// more than maxDb throws, as does pure silence for any share above 0.
void Brighten(Signal& s, int rate, double share, double maxDb) {
  const size_t n = PowerOfTwoAtLeast(2 * std::max<size_t>(s.size(), 2));  // room for the filter's spread
  std::vector<std::complex<double>> a(n);
  for (size_t i = 0; i < s.size(); ++i) a[i] = s[i];
  Fft(a, false);
  // The lift's shape per bin, and each bin's power and whether it counts as in the band.
  std::vector<double> weight(n), power(n);
  std::vector<char> inBand(n);
  for (size_t k = 0; k < n; ++k) {
    // Bins above n / 2 hold the negative frequencies; folding them back gives both halves the same
    // weight, which keeps the inverse transform real.
    const double f = double(std::min(k, n - k)) * rate / double(n);
    double w = 0;
    if (f >= 1000 && f < 2000) w = 0.5 - 0.5 * std::cos(kPi * (f - 1000) / 1000);
    if (f >= 2000 && f < 12000) w = 1.0;
    if (f >= 12000 && f < 16000) w = 0.5 + 0.5 * std::cos(kPi * (f - 12000) / 4000);
    weight[k] = w;
    power[k] = std::norm(a[k]);
    inBand[k] = f >= 2000 && f < 12000;
  }
  // Predicts the share from the stored powers, with no new transform. It never falls as g grows,
  // since the band gets the full lift and the rest at most that, and the bisection relies on this.
  auto shareAt = [&](double g) {
    double band = 0, total = 0;
    for (size_t k = 0; k < n; ++k) {
      const double gain = 1 + (g - 1) * weight[k], p = power[k] * gain * gain;
      total += p;
      if (inBand[k]) band += p;
    }
    return total > 0 ? band / total : 0.0;
  };
  if (shareAt(1.0) >= share) return;
  const double most = std::pow(10.0, maxDb / 20.0);
  if (shareAt(most) < share)
    throw std::runtime_error("too little in 2-12 kHz to brighten to " + std::to_string(share));
  double lo = 1.0, hi = most;
  for (int i = 0; i < 30; ++i) {
    // The geometric mean halves the range in decibels: from 0 to 18 dB the first try is 9 dB. hi
    // always meets the share, so it is the one applied.
    const double mid = std::sqrt(lo * hi);
    (shareAt(mid) < share ? lo : hi) = mid;
  }
  for (size_t k = 0; k < n; ++k) a[k] *= 1 + (hi - 1) * weight[k];
  Fft(a, true);
  for (size_t i = 0; i < s.size(); ++i) s[i] = a[i].real();
}

// Compares the last 10 ms with the loudest 10 ms and fades only if the end is less than 60 dB
// below it (1e-6 in energy), so a sound that has already died away keeps its natural tail. Signals
// under 20 ms are left as they are.
void EndInSilence(Signal& s, int rate, double seconds) {
  const size_t w = Samples(rate, 0.01);
  if (s.size() < 2 * w) return;
  double loudest = 0;
  for (size_t start = 0; start + w <= s.size(); start += w) {
    double sum = 0;
    for (size_t i = start; i < start + w; ++i) sum += s[i] * s[i];
    loudest = std::max(loudest, sum);
  }
  double last = 0;
  for (size_t i = s.size() - w; i < s.size(); ++i) last += s[i] * s[i];
  if (last <= loudest * 1e-6) return;
  const size_t fade = std::min(s.size(), Samples(rate, seconds));
  for (size_t i = 0; i < fade; ++i) {
    const double x = double(i) / double(fade);  // 0 at the very end
    // The cube falls steeply towards the end: halfway through the fade the gain is 0.125, about
    // -18 dB.
    s[s.size() - 1 - i] *= x * x * x;
  }
}

// Linear ramps that bring the very first and last samples to zero. A length of 0 leaves that end
// alone, and where the ramps overlap in a short signal their gains multiply.
void FadeEnds(Signal& s, int rate, double inSeconds, double outSeconds) {
  const size_t fin = std::min(s.size(), Samples(rate, inSeconds));
  const size_t fout = std::min(s.size(), Samples(rate, outSeconds));
  for (size_t i = 0; i < fin; ++i) s[i] *= double(i) / double(fin);
  for (size_t i = 0; i < fout; ++i) s[s.size() - 1 - i] *= double(i) / double(fout);
}

}  // namespace soundgen
