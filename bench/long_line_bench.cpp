// A very long answer line: a tuberias run whose data line carries one value
// of many megabytes ("1000.000...0", then the diameter and the length). The
// time per megabyte must not grow with the line, and the program's peak
// memory must stay close to the line itself.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>

extern char** environ;

#ifdef TUBERIAS_PROGRAM
namespace {

constexpr double megabyte = 1e6;

struct Measured {
    double seconds = 0;
    double peak_bytes = 0;  // the largest resident set of the program
    bool ok = false;        // it ended normally
};

Measured run_measured(const char* program, const std::string& answers) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, answers.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    char* argv[] = {const_cast<char*>(program), nullptr};
    Measured m;
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    int status = 0;
    rusage usage{};
    if (posix_spawn(&child, program, &actions, nullptr, argv, environ) == 0) wait4(child, &status, 0, &usage);
    m.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    posix_spawn_file_actions_destroy(&actions);
    m.peak_bytes = static_cast<double>(usage.ru_maxrss) * 1024.0;  // kilobytes on this system
    m.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return m;
}

// The answer files, written once and removed when the benchmarks end.
struct AnswerFiles {
    std::map<int, std::string> paths;
    ~AnswerFiles() {
        for (const auto& [size, path] : paths) std::remove(path.c_str());
    }
    // Case 1 with a data line of `megabytes` MB, then the exit entry.
    const std::string& with_line_of(int megabytes) {
        std::string& path = paths[megabytes];
        if (path.empty()) {
            path = "/tmp/riego_bench_long_line_" + std::to_string(megabytes) + ".txt";
            const std::string tail = " 16 100";
            std::string line = "1000.";
            line.resize(static_cast<std::size_t>(megabytes * megabyte) - tail.size(), '0');
            std::ofstream(path, std::ios::binary) << "1\n" << line << tail << "\n3\n";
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
        const Measured m = run_measured(TUBERIAS_PROGRAM, answers);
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
// and the peak memory of the 100 MB run over the line (at most 1.3).
void BM_LongLineScaling(benchmark::State& state) {
    const std::string& small = answer_files.with_line_of(10);
    const std::string& large = answer_files.with_line_of(100);
    double small_time = 0, large_time = 0, large_peak = 0;
    for (auto _ : state) {
        const Measured s = run_measured(TUBERIAS_PROGRAM, small);
        const Measured l = run_measured(TUBERIAS_PROGRAM, large);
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
