// Lines with no end and lines of a billion bytes: the memory and time of a
// program whose keyboard sends them, and of the reader alone. A program's
// input comes straight from /dev/zero, or through a pipe that the benchmark
// fills as it goes, so that no file of that size is written. The peak
// resident set of each run is a counter, held to 16 MB; the reader's heap
// allocations are counted too.
//
// A program's peak includes the resident set of whatever started it, up to
// the moment it was loaded: started by the benchmark it would be at least the
// benchmark's own (about 4 MB). So each program is started through peak_of,
// a small C program that reports the peak of what it runs;
// BM_SpawnFloor shows what is left of the floor: a C program that only
// writes a screen, started the same way.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>

#include "bounds.hpp"
#include "fed_run.hpp"
#include "console/free_input.hpp"

extern char** environ;

// Every allocation of the benchmark counted, to see what the reader takes.
// The replaced operators allocate with malloc and free with free, which
// GCC's check of matching allocation functions, seeing them inlined, takes
// for a mismatch.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
namespace {
std::atomic<std::uint64_t> heap_bytes_allocated{0};
}
void* operator new(std::size_t size) {
    heap_bytes_allocated += size;
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return ::operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    heap_bytes_allocated += size;
    return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t& t) noexcept { return ::operator new(size, t); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

constexpr double megabyte = 1e6;
constexpr double memory_bound = 16 * megabyte;

// Runs the program as many times as the benchmark asks, expecting
// `status`; the peak over the runs is a counter and held to the bound.
void measure(benchmark::State& state, const char* program, const Feed* feed, int status, double megabytes_fed) {
    double total = 0, peak = 0;
    for (auto _ : state) {
        const Run r = run_fed(program, {}, feed);
        if (r.status != status) {
            state.SkipWithError(("exit status " + std::to_string(r.status) + ", not " + std::to_string(status)).c_str());
            break;
        }
        state.SetIterationTime(r.seconds);
        total += r.seconds;
        peak = std::max(peak, r.peak_bytes);
    }
    state.counters["peak_MB"] = peak / megabyte;
    if (megabytes_fed > 0 && state.iterations() > 0) {
        state.counters["ms_per_MB"] = total / static_cast<double>(state.iterations()) / megabytes_fed * 1e3;
    }
    bench::within(state, peak, memory_bound, "peak resident set");
}

// tuberias < /dev/zero: a menu answer of NUL bytes with no line end. It is
// refused (status 1) once the first 64 KiB are in.
void BM_DevZero(benchmark::State& state) { measure(state, TUBERIAS_PROGRAM, nullptr, 1, 0); }
BENCHMARK(BM_DevZero)->UseManualTime()->Unit(benchmark::kMillisecond);

// The menu answer 1, then N NUL bytes that the rest of the line discards,
// then a calculation and the exit entry.
void BM_SkippedLine(benchmark::State& state) {
    const auto n = static_cast<std::uint64_t>(state.range(0));
    const Feed feed{"1 ", n, '\0', "\n1000 16 100\n3\n", "", 0};
    measure(state, TUBERIAS_PROGRAM, &feed, 0, static_cast<double>(n) / megabyte);
}
BENCHMARK(BM_SkippedLine)->Arg(100'000'000)->Arg(1'000'000'000)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

// A data line whose flow has N digits: 1000.000...0, then the diameter and
// the length.
void BM_DigitLine(benchmark::State& state) {
    const auto n = static_cast<std::uint64_t>(state.range(0));
    const Feed feed{"1\n1000.", n, '0', " 16 100\n3\n", "", 0};
    measure(state, TUBERIAS_PROGRAM, &feed, 0, static_cast<double>(n) / megabyte);
}
BENCHMARK(BM_DigitLine)->Arg(100'000'000)->Arg(1'000'000'000)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

// The floor of the peaks above: a program that only writes a screen,
// started the same way.
void BM_SpawnFloor(benchmark::State& state) {
    const Feed feed{"100 1 4\n1\n2\n16\n", 0, '0', "", "", 0};
    measure(state, FLOOR_PROGRAM, &feed, 0, 0);
}
BENCHMARK(BM_SpawnFloor)->UseManualTime()->Unit(benchmark::kMillisecond);

// The reader alone on a line of N digits handed out in pieces of 64 KiB:
// its time per byte, and the heap it takes (nothing but a report's text).
void BM_ReaderDigitLine(benchmark::State& state) {
    const auto n = static_cast<std::uint64_t>(state.range(0));
    static const std::string zeros(1 << 16, '0');
    std::uint64_t heap = 0;
    for (auto _ : state) {
        std::uint64_t left = n;
        int stage = 0;
        auto source = [&](riego::LinePiece& piece) {
            switch (stage) {
                case 0: piece = {"1000.", false}; stage = 1; return true;
                case 1:
                    if (left > 0) {
                        const auto k = static_cast<std::size_t>(std::min<std::uint64_t>(left, zeros.size()));
                        left -= k;
                        piece = {std::string_view(zeros).substr(0, k), false};
                        return true;
                    }
                    piece = {" 16 100", true};
                    stage = 2;
                    return true;
                default: return false;
            }
        };
        float q = 0, di = 0, L = 0;
        const riego::Target targets[] = {q, di, L};
        const std::uint64_t before = heap_bytes_allocated;
        const riego::ReadResult r = riego::read_values(targets, source);
        heap = std::max(heap, heap_bytes_allocated - before);
        if (r.status != riego::ReadStatus::done || q != 1000.0f || di != 16.0f || L != 100.0f) {
            state.SkipWithError("the line was not read as 1000, 16 and 100");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * n));
    state.counters["heap_bytes"] = static_cast<double>(heap);
    bench::within(state, static_cast<double>(heap), 0, "heap taken by the reader");
}
BENCHMARK(BM_ReaderDigitLine)->Arg(1'000'000'000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
