// Random draws, rounded distances, bearings and aiming windows, with the
// game's own constants (57.3 degrees per radian, 3.14 for pi) kept on purpose:
// hits and contacts are decided by these exact numbers.
#include "game/helpers.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>

#include "platform/platform.h"

namespace {

#ifdef QUILLMARSH_TESTING
std::deque<int16_t> scripted;
#endif

// A 64-bit generator whose running state the time of day is mixed into at
// every draw; mixing never restarts the sequence.
uint64_t state = 0x9E3779B97F4A7C15ull;

uint64_t SplitMix(uint64_t& s) {
  uint64_t z = (s += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

float DrawUniform() {
  const double seconds = platform::Current().SecondsSinceMidnight();
  uint64_t bits = 0;
  std::memcpy(&bits, &seconds, sizeof bits);
  state ^= bits;
  const uint64_t r = SplitMix(state);
  return float(r >> 40) * (1.0f / 16777216.0f);  // 24 bits: exactly representable, < 1
}

}  // namespace

int32_t RoundHalfEven(double value) { return static_cast<int32_t>(std::nearbyint(value)); }

#ifdef QUILLMARSH_TESTING
void ScriptRandomResults(std::vector<int16_t> results) {
  scripted.assign(results.begin(), results.end());
}
#endif

int16_t RandomInRange(int32_t low, int32_t high) {
#ifdef QUILLMARSH_TESTING
  if (!scripted.empty()) {
    const int16_t v = scripted.front();
    scripted.pop_front();
    if (v < low || v > high) {
      std::fprintf(stderr, "scripted random %d outside %d..%d\n", v, low, high);
      std::abort();
    }
    return v;
  }
#endif
  const float r = DrawUniform();
  return static_cast<int16_t>(std::floor(double(r) * (double(high) - low + 1) + low));
}

int16_t GetDistance(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  const int16_t dx = int16_t(x1 - x2);
  const int16_t dy = int16_t(y1 - y2);
  const double s = double(dx) * dx + double(dy) * dy;
  return static_cast<int16_t>(RoundHalfEven(std::sqrt(s)));
}

int16_t CellDistance(float x1, float y1, float x2, float y2) {
  auto cell = [](float v) { return static_cast<int16_t>(RoundHalfEven(v)); };
  return GetDistance(cell(x1), cell(y1), cell(x2), cell(y2));
}

float AngleToTarget(float fromX, float fromY, float toX, float toY) {
  const float dx = toX - fromX;
  const float dn = fromY - toY;  // how far the target lies to the north
  float a;
  if (dn > 0) {
    a = float(std::atan(double(dx) / double(dn)) * 57.3);
  } else if (dn < 0) {
    a = float((std::atan(double(dx) / double(dn)) + 3.14) * 57.3);
  } else {
    a = dx > 0 ? 90.0f : dx < 0 ? 270.0f : 0.0f;
  }
  return a < 90 ? a + 270.0f : a - 90.0f;
}

int16_t AngleWindowLow(float angle, int16_t tolerance) {
  const float s = angle - float(tolerance);
  const float result = s > 0 ? angle - float(tolerance) : 360.0f - (float(tolerance) - angle);
  return static_cast<int16_t>(RoundHalfEven(result));
}

int16_t AngleWindowHigh(float angle, int16_t tolerance) {
  const float s = float(tolerance) + angle;
  const float result = s >= 360 ? float(tolerance) - (360.0f - angle) : float(tolerance) + angle;
  return static_cast<int16_t>(RoundHalfEven(result));
}
