// The benchmarks' main: Google Benchmark's own, and status 1 when a bound
// that a benchmark asserts was exceeded (bounds.hpp).
#include <benchmark/benchmark.h>

#include "bounds.hpp"

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return bench::bound_exceeded() ? 1 : 0;
}
