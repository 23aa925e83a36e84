// Whole-program cost: a program started on a file of answers, its screen
// going to /dev/null, timed from start to exit.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "run_program.hpp"

namespace {

// Runs `program` with standard input from `answers`; returns the seconds it took.
double run(const char* program, const std::string& answers) {
    const ProgramRun r = run_program(program, answers);
    if (!r.ok) std::fprintf(stderr, "%s failed\n", program);
    return r.seconds;
}

std::string answer_file(const std::string& name, const std::string& once, int times, const std::string& last) {
    const std::string path = "/tmp/riego_bench_" + name + ".txt";
    std::ofstream out(path);
    for (int k = 0; k < times; ++k) out << once;
    out << last;
    return path;
}

constexpr int calculations = 10000;

// One run of a program through many calculations; reports the cost of one.
void many_calculations(benchmark::State& state, const char* program, const std::string& answers) {
    for (auto _ : state) state.SetIterationTime(run(program, answers));
    state.counters["per_calculation"] =
        benchmark::Counter(double(calculations) * double(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_LateralesEndFedCalculations(benchmark::State& state) {
    // End-fed lateral, given diameter: menu 1, 1, the data, in-line emitters,
    // diameter and slope, Enter at the continue line.
    static const std::string answers =
        answer_file("laterales", "1\n1\n100 1 4 10\n2\n13.6 0\n\n", calculations, "3\n");
    many_calculations(state, LATERALES_PROGRAM, answers);
}
BENCHMARK(BM_LateralesEndFedCalculations)->UseManualTime()->Unit(benchmark::kMillisecond);

#ifdef SOFT_EXT_LATERALES_PROGRAM
// The same 10 000 calculations with the software extended type and with the
// x87, run alternately in one process so that both meet the same load of
// the machine; the ratio is of the medians of the two.
void BM_LateralesSoftwareAgainstHardware(benchmark::State& state) {
    static const std::string answers =
        answer_file("laterales", "1\n1\n100 1 4 10\n2\n13.6 0\n\n", calculations, "3\n");
    const char* software = std::getenv("RIEGO_SOFT_LATERALES");
    if (software == nullptr || *software == '\0') software = SOFT_EXT_LATERALES_PROGRAM;
    std::vector<double> hardware_times, software_times;
    for (auto _ : state) {
        const double h = run(LATERALES_PROGRAM, answers);
        const double s = run(software, answers);
        hardware_times.push_back(h);
        software_times.push_back(s);
        state.SetIterationTime(s);
    }
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    state.counters["hardware_ms"] = median(hardware_times) * 1e3;
    state.counters["software_ms"] = median(software_times) * 1e3;
    state.counters["ratio"] = median(software_times) / median(hardware_times);
}
BENCHMARK(BM_LateralesSoftwareAgainstHardware)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(21);
#endif

#ifdef TUBERIAS_PROGRAM
void BM_TuberiasDiameterSearches(benchmark::State& state) {
    static const std::string answers = answer_file("tuberias", "2\n1000 5 100\n", calculations, "3\n");
    many_calculations(state, TUBERIAS_PROGRAM, answers);
}
BENCHMARK(BM_TuberiasDiameterSearches)->UseManualTime()->Unit(benchmark::kMillisecond);
#endif

// coeficientes from start to exit against the floor, run alternately.
void BM_CoeficientesAgainstFloor(benchmark::State& state) {
    static const std::string answers = answer_file("coeficientes", "", 0, "100 1 4\n1\n2\n16\n");
    double program = 0, floor = 0;
    for (auto _ : state) {
        const double f = run(FLOOR_PROGRAM, answers);
        const double p = run(COEFICIENTES_PROGRAM, answers);
        floor += f;
        program += p;
        state.SetIterationTime(p);
    }
    state.counters["floor_us"] = floor / double(state.iterations()) * 1e6;
    state.counters["ratio"] = program / floor;
}
BENCHMARK(BM_CoeficientesAgainstFloor)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace
