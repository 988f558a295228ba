// Medians and means of timings, for the bench programs' reports.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace bench {

inline double Ms(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

inline double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

inline double Mean(const std::vector<double>& v) {
  double sum = 0;
  for (double x : v) sum += x;
  return v.empty() ? 0 : sum / static_cast<double>(v.size());
}

// Whole races' wall time against their pauses of 20 ms a step: one line per
// race, then the total under the given name.
class RaceTally {
 public:
  void Add(int race, int steps, double wallMs) {
    const double sleeping = steps * 20.0;
    wall_ += wallMs;
    sleep_ += sleeping;
    ratios_.push_back(wallMs / sleeping);
    std::printf("race %d: %d steps, %.1f ms for %.0f ms of pauses, ratio %.4f\n", race, steps, wallMs,
                sleeping, wallMs / sleeping);
    std::fflush(stdout);
  }
  void PrintTotal(const char* name) const {
    std::printf("%s races=%d wall_ms=%.1f sleep_ms=%.0f ratio=%.4f median_ratio=%.4f\n", name,
                static_cast<int>(ratios_.size()), wall_, sleep_, wall_ / sleep_, Median(ratios_));
  }

 private:
  double wall_ = 0, sleep_ = 0;
  std::vector<double> ratios_;
};

}  // namespace bench
