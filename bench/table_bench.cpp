// laterales --tabla: the time of a row against the calculation alone (the
// goal is that the parse of the row and the format of its results add at
// most 30 %; the ratio is a counter), with the processor time of a row, both
// of the program's threads (the rows are written on a thread of their own),
// against the same calculation; and the
// rows per second from 10^3 to 10^6 rows, with the peak resident set of
// each run held to 16 MB. Each run goes through peak_of (fed_run.hpp), its
// rows through a pipe the benchmark fills.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <string>

#include "bounds.hpp"
#include "fed_run.hpp"
#include "run_program.hpp"
#include <fstream>
#include "hydraulics/friction.hpp"
#include "hydraulics/multi_outlet.hpp"
#include "laterales/data_entry.hpp"
#include "laterales/end_fed.hpp"
#include "laterales/working_values.hpp"

namespace {

const std::string table_header =
    "calculo,longitud,separacion,caudal,presion,conexion,tamano,fe,diametro,dhl_admisible,pendiente\n";
const std::string case1_row = "1,100,1,4,10,2,,,13.6,,0\n";  // the worked lateral, case 1

struct Quiet {
    void out_of_interval(float, float) const {}
    void newton_limit() const {}
    void not_bracketed() const {}
    void brent_limit() const {}
};

// The calculation of a case-1 row, as the table mode runs it: a fresh
// program's working values, the data entry's counts, the in-line fe, the
// tolerance, the calculation.
float case1_calculation(float L, float Se, float q, float ha, float di) {
    using namespace riego;
    using namespace riego::laterales;
    WorkingValues w;
    DataEntryValues own;
    w.L = L;
    w.Se = Se;
    own.q = q;
    w.ha = ha;
    w.connection_type = in_line;
    count_emitters(w, own);
    w.fe = in_line_fe;
    w.tolerance = solver_tolerance;
    const Quiet quiet;
    return end_fed_pressures(w, end_fed_emitters(w), di, quiet).hm;
}

// Seconds for `n` calculations in this process.
double calculations_alone(std::int64_t n) {
    // The data read afresh from memory each time, so that nothing of the
    // calculation is hoisted out of the loop. (With DoNotOptimize on the
    // floats themselves, this loop at -O3 met an infinite Colebrook residual
    // now and then, as a diameter of 0 or an infinite y would give, depending
    // on where the stack lay; read from memory it never does.)
    const volatile float data[] = {100, 1, 4, 10, 13.6f};  // L, Se, q, ha, di
    const auto start = std::chrono::steady_clock::now();
    for (std::int64_t k = 0; k < n; ++k) {
        benchmark::DoNotOptimize(case1_calculation(data[0], data[1], data[2], data[3], data[4]));
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

Run table_run(std::uint64_t rows) {
    Feed feed;
    feed.head = table_header;
    feed.row = case1_row;
    feed.rows = rows;
    return run_fed(LATERALES_PROGRAM, {"--tabla"}, &feed);
}

constexpr std::uint64_t rows_per_run = 100'000;

// A table of `rows` case-1 rows in a file, so that nothing but the program
// runs while it is timed.
std::string table_file(std::uint64_t rows) {
    const std::string path = "/tmp/riego_bench_table_" + std::to_string(rows) + ".csv";
    std::ofstream out(path);
    out << table_header;
    for (std::uint64_t k = 0; k < rows; ++k) out << case1_row;
    return path;
}

// The time of a row, (t(N rows) - t(1 row)) / (N - 1), against that of the
// calculation alone, each run alternately with the other; the ratio of
// their medians (the goal: 1.3).
void BM_TableRowAgainstCalculation(benchmark::State& state) {
    static const std::string one_row = table_file(1), many_rows = table_file(rows_per_run);
    std::vector<double> row_times, row_cpu_times, calculation_times;
    for (auto _ : state) {
        const ProgramRun one = run_program(LATERALES_PROGRAM, one_row, {"--tabla"});
        const ProgramRun many = run_program(LATERALES_PROGRAM, many_rows, {"--tabla"});
        if (!one.ok || !many.ok) {
            state.SkipWithError("laterales --tabla did not end with status 0");
            return;
        }
        const double row = (many.seconds - one.seconds) / static_cast<double>(rows_per_run - 1);
        const double calculation = calculations_alone(rows_per_run) / static_cast<double>(rows_per_run);
        row_times.push_back(row);
        row_cpu_times.push_back((many.cpu_seconds - one.cpu_seconds) / static_cast<double>(rows_per_run - 1));
        calculation_times.push_back(calculation);
        state.SetIterationTime(many.seconds);
    }
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    const double ratio = median(row_times) / median(calculation_times);
    state.counters["row_us"] = median(row_times) * 1e6;
    state.counters["calculation_us"] = median(calculation_times) * 1e6;
    state.counters["ratio"] = ratio;
    state.counters["cpu_ratio"] = median(row_cpu_times) / median(calculation_times);
}
BENCHMARK(BM_TableRowAgainstCalculation)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);

// N rows: the rows per second and the peak resident set, held to 16 MB.
void BM_TableRows(benchmark::State& state) {
    const auto rows = static_cast<std::uint64_t>(state.range(0));
    double seconds = 0, peak = 0;
    for (auto _ : state) {
        const Run r = table_run(rows);
        if (r.status != 0) {
            state.SkipWithError("laterales --tabla did not end with status 0");
            return;
        }
        state.SetIterationTime(r.seconds);
        seconds += r.seconds;
        peak = std::max(peak, r.peak_bytes);
    }
    state.counters["rows_per_s"] = static_cast<double>(rows) * static_cast<double>(state.iterations()) / seconds;
    state.counters["peak_MB"] = peak / 1e6;
    bench::within(state, peak, 16e6, "peak resident set");
}
BENCHMARK(BM_TableRows)
    ->Arg(1'000)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
