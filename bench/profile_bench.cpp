// perfil's model: one backstep (per emitter), the mean-flow solve of a
// 200-emitter lateral, and the backstep's scaling up to a million emitters.
// The figures are reported, not asserted: the README sets them beside their
// targets (100 ns per emitter, 0.3 ms per solve).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "arith/double_ext.hpp"
#include "hydraulics/lateral_profile.hpp"

using namespace riego;

namespace {

// The flat reference lateral of 100 m and 13.6 mm carrying about 400 l/h,
// cut into n emitters: spacing, connection length and emitter constant
// scaled by 100/n, so that every size runs the same physical profile
// (laminar, transitional and turbulent stretches alike).
ProfileLateral reference_lateral(std::int32_t n, double x = 0.5) {
    const double share = 100.0 / n;
    return {{n, share, share, 0.0}, {13.6, 0.002, 0.23 * share, 0.0}, {1.265 * share, x}};
}

struct Arrays {
    std::vector<double> h, q, stretch;
    explicit Arrays(std::int32_t n) : h(n), q(n), stretch(n) {}
    ProfileArrays view() { return {h, q, stretch}; }
};

// One backstep of the reference lateral of n = state.range(0) emitters with
// the emitter exponent x, from the far-end head that gives a mean flow near
// 4 l/h; the time is reported per emitter.
void backstep_per_emitter(benchmark::State& state, double x, double far_end_head) {
    const auto n = static_cast<std::int32_t>(state.range(0));
    const ProfileLateral l = reference_lateral(n, x);
    Arrays out(n);
    volatile double far_head = far_end_head;
    for (auto _ : state) {
        benchmark::DoNotOptimize(backstep(l, far_branch(l.geometry), far_head, out.view()));
    }
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["ns_per_emitter"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * n,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_Backstep(benchmark::State& state) { backstep_per_emitter(state, 0.5, 9.2636); }

// The same with an emitter exponent of 0.55, whose power goes the general
// passes (ERROR-BOUNDS.md, sections 12 and 16) where 0.5 goes the square root's.
void BM_BackstepExponent055(benchmark::State& state) { backstep_per_emitter(state, 0.55, 7.5); }

// The inlet head of the 200-emitter lateral for a mean flow of 4 l/h.
void BM_MeanFlowSolve200(benchmark::State& state) {
    const ProfileLateral l = reference_lateral(200);
    Arrays out(200);
    volatile double mean = 4.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(solve_lateral(l, Boundary::mean_flow, mean, out.view()));
    }
}

// The two functions of the suite the model calls for every stretch: the
// emitter law's power (the square root's pass), and a power of the general
// pass (the transition's Re^0.9).
void BM_PowerDouble(benchmark::State& state) {
    volatile double h = 9.2636, x = 0.5;
    for (auto _ : state) benchmark::DoNotOptimize(power_double(h, x));
}
void BM_PowerDoubleGeneral(benchmark::State& state) {
    volatile double Re = 3141.5, x = 0.9;
    for (auto _ : state) benchmark::DoNotOptimize(power_double(Re, x));
}
void BM_Log10Double(benchmark::State& state) {
    volatile double u = 1.3e-4;
    for (auto _ : state) benchmark::DoNotOptimize(log10_double(u));
}

}  // namespace

BENCHMARK(BM_PowerDouble);
BENCHMARK(BM_PowerDoubleGeneral);
BENCHMARK(BM_Log10Double);
BENCHMARK(BM_Backstep)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BackstepExponent055)
    ->RangeMultiplier(10)
    ->Range(1000, 1000000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MeanFlowSolve200)->Unit(benchmark::kMicrosecond);
