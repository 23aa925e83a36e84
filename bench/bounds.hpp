#pragma once
// Bounds a benchmark asserts (the peak memory of a run, for one): a bound
// exceeded marks the benchmark with the error and makes the whole run end
// with status 1, so that `make bench` fails.
#include <benchmark/benchmark.h>

#include <string>

namespace bench {

inline bool& bound_exceeded() {
    static bool exceeded = false;
    return exceeded;
}

// True when `value` is within `bound`; otherwise the benchmark is marked.
inline bool within(benchmark::State& state, double value, double bound, const std::string& what) {
    if (value <= bound) return true;
    bound_exceeded() = true;
    state.SkipWithError((what + ": " + std::to_string(value) + " over the bound of " + std::to_string(bound)).c_str());
    return false;
}

}  // namespace bench
