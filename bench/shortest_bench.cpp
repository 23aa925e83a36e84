// The shortest decimal of a float as the table mode writes each result:
// the suite's own conversion (console/shortest_float) beside the C++
// library's std::to_chars, which it replaces, on typical values one at a
// time and on a table of 1024 computed results (full digits, 10^-4 to 10^4)
// walked in turn, so that the branch predictor cannot learn one value.
//
// Instructions per float, without the benchmark's loop: callgrind's count
// in the conversion over its calls, with
//   valgrind --tool=callgrind --toggle-collect='riego::write_shortest_float*'
//   ./build/bench/bench/riego_bench --benchmark_filter=BM_ShortestFloat
// and --toggle-collect='std::to_chars*' with --benchmark_filter=BM_ToChars.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cmath>
#include <cstddef>
#include <random>
#include <vector>

#include "console/shortest_float.hpp"

namespace {

const std::vector<float>& computed_results() {
    static const std::vector<float> values = [] {
        std::mt19937_64 g(7);
        std::uniform_real_distribution<double> exponent(std::log(1e-4), std::log(1e4));
        std::vector<float> v(1024);
        for (float& x : v) x = static_cast<float>(std::exp(exponent(g)));
        return v;
    }();
    return values;
}

char* ours(char* text, float v) { return riego::write_shortest_float(text, v); }
char* library(char* text, float v) { return std::to_chars(text, text + 64, v).ptr; }

template <char* (*write)(char*, float)>
void one_value(benchmark::State& state, float v) {
    char text[64];
    for (auto _ : state) {
        benchmark::DoNotOptimize(v);
        char* const end = write(text, v);
        benchmark::DoNotOptimize(end);
        benchmark::ClobberMemory();
    }
}

template <char* (*write)(char*, float)>
void computed_results_in_turn(benchmark::State& state) {
    const std::vector<float>& values = computed_results();
    char text[64];
    std::size_t i = 0;
    for (auto _ : state) {
        char* const end = write(text, values[i]);
        benchmark::DoNotOptimize(end);
        benchmark::ClobberMemory();
        i = (i + 1) % values.size();
    }
}

void BM_ShortestFloat(benchmark::State& state, float v) { one_value<ours>(state, v); }
void BM_ToChars(benchmark::State& state, float v) { one_value<library>(state, v); }
void BM_ShortestFloatComputed(benchmark::State& state) { computed_results_in_turn<ours>(state); }
void BM_ToCharsComputed(benchmark::State& state) { computed_results_in_turn<library>(state); }

BENCHMARK_CAPTURE(BM_ShortestFloat, 13.6, 13.6f);
BENCHMARK_CAPTURE(BM_ShortestFloat, 0.0166, 0.0166f);
BENCHMARK_CAPTURE(BM_ShortestFloat, 1234.567, 1234.567f);
BENCHMARK_CAPTURE(BM_ShortestFloat, 3.1e-05, 3.1e-05f);
BENCHMARK_CAPTURE(BM_ShortestFloat, 13.584726, 13.584726f);
BENCHMARK(BM_ShortestFloatComputed);
BENCHMARK_CAPTURE(BM_ToChars, 13.6, 13.6f);
BENCHMARK_CAPTURE(BM_ToChars, 0.0166, 0.0166f);
BENCHMARK_CAPTURE(BM_ToChars, 1234.567, 1234.567f);
BENCHMARK_CAPTURE(BM_ToChars, 3.1e-05, 3.1e-05f);
BENCHMARK_CAPTURE(BM_ToChars, 13.584726, 13.584726f);
BENCHMARK(BM_ToCharsComputed);

}  // namespace
