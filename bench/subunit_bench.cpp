// subunidad's model: the subunit of 8 laterals of 40 emitters (the size of
// the R package's example, solved there in 59 ms), 50 laterals of 500
// emitters, both for the mean flow; and the design over the built-in
// catalogue of 10 sizes with a manifold of up to three sections. The
// figures are reported, not asserted: the README sets them beside their
// targets (1 ms, 50 ms, 2 s).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "subunidad/design.hpp"
#include "hydraulics/manifold.hpp"
#include "subunidad/options.hpp"
#include "subunidad/report.hpp"

using namespace riego;
using namespace riego::subunidad;

namespace {

// A flat subunit on a gentle manifold slope: laterals of 20 mm pipe (17.0 mm
// inside) with emitters of 1 l/h at 10 m (k = 0.3162, x = 0.5), 0.3 m apart
// (the first at 0.3 m), one per outlet, the outlets 1.5 m apart on a
// manifold of 90 mm pipe (76.8 mm inside), for a mean flow of 1 l/h.
Options subunit_options(std::int32_t outlets, std::int32_t emitters) {
    Options o;
    o.outlets = outlets;
    o.Sm = 1.5;
    o.im = 0.005;
    o.sections = {{{76.8, 0.0}, {0, 0}, {0, 0}}};
    o.section_count = 1;
    o.count = emitters;
    o.Se = 0.3;
    o.D = 17.0;
    o.k = 0.3162;
    o.x = 0.5;
    o.boundary = Boundary::mean_flow;
    o.boundary_value = 1.0;
    o.cv = 0.05;
    return o;
}

// The subunit solved from a cold start each time: its laterals' warm
// starts cleared, so that the figure is a whole solve.
void solve_cold(benchmark::State& state, std::int32_t outlets, std::int32_t emitters) {
    const Options o = subunit_options(outlets, emitters);
    Pipes pipes;
    pipes.lateral_D = o.D;
    pipes.manifold = {o.sections, 1, o.eps_m, o.im};
    Solution s = subunit_of(o, pipes);
    for (auto _ : state) {
        for (auto& start : s.start) start = LateralStart{};
        benchmark::DoNotOptimize(solve_subunit(s.subunit, Boundary::mean_flow, o.boundary_value, arrays_of(s)));
    }
    state.counters["emitters"] = static_cast<double>(s.subunit.emitters());
}

void BM_Subunit8x40(benchmark::State& state) { solve_cold(state, 8, 40); }
void BM_Subunit50x500(benchmark::State& state) { solve_cold(state, 50, 500); }

// The reference subunit (20 outlets, 100 emitters each) designed from the
// built-in catalogue for EU 0.90 with CV 0.05: the cheapest lateral and
// manifold of up to three sections.
void BM_Design10Sizes3Sections(benchmark::State& state) {
    Options o = subunit_options(20, 100);
    o.Sm = 1.0;
    o.s0m = 0.5;
    o.im = 0.01;
    o.Se = 0.5;
    o.D = 13.6;
    o.k = 0.6325;
    o.boundary_value = 2.0;
    o.design = true;
    o.target = static_cast<double>(state.range(0)) / 1000.0;
    const Catalogue catalogue = builtin_catalogue();
    Design d;
    for (auto _ : state) {
        d = design_subunit(o, catalogue);
        benchmark::DoNotOptimize(d.solution.eu);
    }
    state.counters["met"] = d.met ? 1 : 0;
    state.counters["choices"] = static_cast<double>(d.choices);
    state.counters["estimated"] = static_cast<double>(d.estimated);
    state.counters["solved"] = static_cast<double>(d.solved);
}

}  // namespace

BENCHMARK(BM_Subunit8x40)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Subunit50x500)->Unit(benchmark::kMillisecond);
// EU 0.90 and 0.92; 0.935, which nothing in the catalogue reaches, by less
// than 0.0001 (every choice of the laterals whose bound passes it
// estimated); and 0.95, which the bounds of every lateral rule out.
BENCHMARK(BM_Design10Sizes3Sections)->Arg(900)->Arg(920)->Arg(935)->Arg(950)->Unit(benchmark::kMillisecond)->Iterations(1);
