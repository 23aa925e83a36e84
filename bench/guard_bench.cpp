// What a guard adds to a calculation that does not fault (fault_guard.hpp):
// case 1 of tuberias, bare and guarded, as a table computes each row.
#include <benchmark/benchmark.h>

#include "arith/fault_guard.hpp"
#include "tuberias/pipe.hpp"

using namespace riego;

namespace {

struct SilentReport {
    void out_of_interval(float, float) {}
    void newton_limit() {}
    void not_bracketed() {}
    void brent_limit() {}
};

// Inputs are read through volatiles so that nothing is folded at compile time.
volatile float typed_flow = 1000.0f, typed_diameter = 16.0f, typed_length = 100.0f;

void head_loss(tuberias::PipeValues& pipe) {
    const tuberias::WorkingValues working{typed_flow, 0.00001f, 0.0f};
    pipe.di = typed_diameter;
    pipe.L = typed_length;
    SilentReport report;
    tuberias::head_loss_of_pipe(working, pipe, report);
}

void BM_PipeHeadLoss(benchmark::State& state) {
    tuberias::PipeValues pipe;
    for (auto _ : state) {
        head_loss(pipe);
        benchmark::DoNotOptimize(pipe.H);
    }
}

void BM_PipeHeadLossGuarded(benchmark::State& state) {
    tuberias::PipeValues pipe;
    for (auto _ : state) {
        const auto fault = run_guarded([&] { head_loss(pipe); });
        benchmark::DoNotOptimize(fault);
        benchmark::DoNotOptimize(pipe.H);
    }
}

}  // namespace

BENCHMARK(BM_PipeHeadLoss);
BENCHMARK(BM_PipeHeadLossGuarded);
