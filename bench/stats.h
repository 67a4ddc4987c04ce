// Summaries of a set of timings for the benchmark programs' output lines.
#pragma once

#include <algorithm>
#include <cstdio>
#include <vector>

struct Summary {
  size_t count = 0;
  double median = 0, p90 = 0, p99 = 0, max = 0, mean = 0;
};

inline Summary Summarise(std::vector<double> v) {
  Summary s;
  s.count = v.size();
  if (v.empty()) return s;
  std::sort(v.begin(), v.end());
  auto at = [&](double q) { return v[std::min(v.size() - 1, size_t(q * double(v.size() - 1) + 0.5))]; };
  s.median = at(0.5);
  s.p90 = at(0.9);
  s.p99 = at(0.99);
  s.max = v.back();
  double sum = 0;
  for (double x : v) sum += x;
  s.mean = sum / double(v.size());
  return s;
}

// One line per figure: "name count=N median=… p90=… p99=… max=… mean=… unit=…",
// read by bench/run_all.py.
inline void PrintSummary(const char* name, const std::vector<double>& v, const char* unit) {
  const Summary s = Summarise(v);
  std::printf("%s count=%zu median=%.3f p90=%.3f p99=%.3f max=%.3f mean=%.3f unit=%s\n", name,
              s.count, s.median, s.p90, s.p99, s.max, s.mean, unit);
}
