// A very long answer line: a tuberias run whose data line carries one value
// of many megabytes ("1000.000...0", then the diameter and the length). The
// time per megabyte must not grow with the line, and the program's peak
// memory stays flat, far below the line (streaming_bench.cpp holds a line of
// a billion digits to a bound).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>

#include "run_program.hpp"

#ifdef TUBERIAS_PROGRAM
namespace {

constexpr double megabyte = 1e6;

// The answer files, written once and removed when the benchmarks end.
struct AnswerFiles {
    std::map<int, std::string> paths;
    ~AnswerFiles() {
        for (const auto& [size, path] : paths) std::remove(path.c_str());
    }
    // Case 1 with a data line of `megabytes` MB, then the exit entry. The
    // line is written a piece at a time: the peak resident set a program
    // reports includes that of the benchmark when it started the program.
    const std::string& with_line_of(int megabytes) {
        std::string& path = paths[megabytes];
        if (path.empty()) {
            path = "/tmp/riego_bench_long_line_" + std::to_string(megabytes) + ".txt";
            const std::string head = "1\n1000.", tail = " 16 100\n3\n";
            const std::string zeros(1 << 16, '0');
            std::ofstream out(path, std::ios::binary);
            out << head;
            auto left = static_cast<std::size_t>(megabytes * megabyte) - (head.size() - 2) - (tail.size() - 3);
            for (; left > 0; left -= std::min(left, zeros.size())) out.write(zeros.data(), std::min(left, zeros.size()));
            out << tail;
        }
        return path;
    }
};
AnswerFiles answer_files;

void BM_LongLine(benchmark::State& state) {
    const int megabytes = static_cast<int>(state.range(0));
    const std::string& answers = answer_files.with_line_of(megabytes);
    double total = 0, peak = 0;
    for (auto _ : state) {
        const ProgramRun m = run_program(TUBERIAS_PROGRAM, answers);
        if (!m.ok) state.SkipWithError("tuberias did not end normally");
        state.SetIterationTime(m.seconds);
        total += m.seconds;
        peak = std::max(peak, m.peak_bytes);
    }
    state.counters["ms_per_MB"] = total / static_cast<double>(state.iterations()) / megabytes * 1e3;
    state.counters["peak_MB"] = peak / megabyte;
    state.counters["peak_over_line"] = peak / (megabytes * megabyte);
}
BENCHMARK(BM_LongLine)->Arg(10)->Arg(100)->UseManualTime()->Unit(benchmark::kMillisecond);

// The two figures of the target side by side, from runs taken alternately:
// the time per MB of a 100 MB line over that of a 10 MB line (at most 1.5),
// and the peak memory of the 100 MB run over the line (at most 1.3; since
// lines are read as they stream, about 0.01 and mostly the benchmark's own,
// which a program started from here counts in its peak).
void BM_LongLineScaling(benchmark::State& state) {
    const std::string& small = answer_files.with_line_of(10);
    const std::string& large = answer_files.with_line_of(100);
    double small_time = 0, large_time = 0, large_peak = 0;
    for (auto _ : state) {
        const ProgramRun s = run_program(TUBERIAS_PROGRAM, small);
        const ProgramRun l = run_program(TUBERIAS_PROGRAM, large);
        if (!s.ok || !l.ok) state.SkipWithError("tuberias did not end normally");
        small_time += s.seconds;
        large_time += l.seconds;
        large_peak = std::max(large_peak, l.peak_bytes);
        state.SetIterationTime(s.seconds + l.seconds);
    }
    state.counters["time_per_MB_100_over_10"] = (large_time / 100) / (small_time / 10);
    state.counters["peak_over_line_100"] = large_peak / (100 * megabyte);
}
BENCHMARK(BM_LongLineScaling)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace
#endif
