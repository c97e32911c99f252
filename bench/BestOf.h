#pragma once
// The shortest of several timed runs, in seconds.
#include <algorithm>
#include <chrono>

namespace zx::bench {

template <class F>
double Best(int runs, F&& f) {
  double best = 1e30;
  for (int r = 0; r < runs; ++r) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
  return best;
}

}  // namespace zx::bench
