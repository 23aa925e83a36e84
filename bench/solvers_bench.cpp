// Cost of the solvers alone: no output, no allocation, the callables inlined.
#include <benchmark/benchmark.h>

#include "arith/numeric.hpp"
#include "hydraulics/friction.hpp"
#include "solvers/brent.hpp"

using namespace riego;

namespace {

struct SilentReport {
    void out_of_interval(float, float) {}
    void newton_limit() {}
    void not_bracketed() {}
    void brent_limit() {}
};

// Inputs are read through volatiles so that nothing is folded at compile
// time (DoNotOptimize on a float in a register is not reliable with GCC).
void friction_factor_at(benchmark::State& state, float Q, float di) {
    SilentReport report;
    volatile float flow = Q, diameter = di;
    for (auto _ : state) {
        benchmark::DoNotOptimize(friction_factor(diameter, 1.0f, 125.0f, flow, 0.00001f, report));
    }
}

// One evaluation of the residual: the unit of the solvers' cost.
void BM_ColebrookResidual(benchmark::State& state) {
    volatile float y = 6.0f, di = 13.6f, Q = 400.0f;
    for (auto _ : state) {
        const NewtonStep r = colebrook_residual(y, di, Q);
        benchmark::DoNotOptimize(r.g + r.s);
    }
}

void BM_FrictionFactorLateral(benchmark::State& state) { friction_factor_at(state, 400.0f, 13.6f); }
void BM_FrictionFactorLargeFlow(benchmark::State& state) { friction_factor_at(state, 20000.0f, 50.0f); }

// The diameter for an allowed unit loss of 0.05 m/m at 1000 l/h: Brent over
// 1..125 mm with a friction factor solved at every trial diameter.
void BM_DiameterSearch(benchmark::State& state) {
    SilentReport report;
    volatile float flow = 1000.0f, allowed = 0.05f;
    for (auto _ : state) {
        const float q = flow, J_adm = allowed;
        const auto residual = [&](float di) {
            const float f = friction_factor(di, 0.1f, 1000.0f, q, 0.00001f, report);
            const float J = store(X(q) * X(q) * X(f) * X(6.37f) / power(X(di), X(5.0f)));
            return store(X(J_adm) - X(J));
        };
        benchmark::DoNotOptimize(zbrent(residual, 1.0f, 125.0f, 0.00001f, report).x);
    }
}

}  // namespace

BENCHMARK(BM_ColebrookResidual);
BENCHMARK(BM_FrictionFactorLateral);
BENCHMARK(BM_FrictionFactorLargeFlow);
BENCHMARK(BM_DiameterSearch);
