// A guarded calculation: each fault of the formulas, on the build's route
// (trapped, detected by the flag test, raised by the software type, or found
// by a test), ends that calculation alone, with the report's words; the
// pipe of tuberias computed after it has the bits of a fresh program (from
// tests/tools/tuberias/pipe_model.py), the floating point is as the set-up
// left it, and a fault outside a guard still ends the program with its
// report. Each case runs in a child process, which the set-up changes.
#include "arith/fault_guard.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "arith/numeric.hpp"
#include "arith/soft_ext.hpp"
#include "cpu/floating_point.hpp"
#include "formula_faults.hpp"
#include "hydraulics/multi_outlet.hpp"
#include "pipe.hpp"
#include "solver_report.hpp"

#if !defined(_WIN32)
#include <signal.h>
#endif

using namespace riego;
using namespace formula_faults;

namespace {

volatile float typed_length = 1e10f, typed_spacing = 1.0f;
volatile std::int32_t stored_count = 0;

// Beyond the report's own cases: a fault deep in a formula, with many
// values in the x87's registers, which a trap leaves there; the faults
// found by tests, with words of their own.
const Fault more_faults[] = {
    {"deep_in_a_formula",
     [] {
         stored_result = store((X(stored_max) + X(1.0f)) * (X(2.0f) + X(3.0f)) *
                               ((X(4.0f) - X(5.0f)) / (X(6.0f) * X(stored_zero))));
     },
     "division por cero"},
    {"count_out_of_range", [] { stored_count = emitter_count(typed_length, typed_spacing); },
     "conversion a entero fuera de rango"},
    {"untrapped_result", [] { untrapped_fault(); }, "resultado infinito o indeterminado"},
};

// Case 1 of tuberias for q = 1000 l/h, di = 16 mm, L = 100 m, as the
// independent model computes it: Re 22040, f 0.02556284, J 0.1552918, H
// 15.52918, v 1.381412.
struct PipeBits {
    std::uint32_t Re, f, J, H, v;
};
constexpr PipeBits fresh_pipe{0x46AC3000u, 0x3CD1692Au, 0x3E1F04D3u, 0x4178778Au, 0x3FB0D21Bu};

PipeBits pipe_bits(const tuberias::PipeValues& p) {
    return {std::bit_cast<std::uint32_t>(p.Re), std::bit_cast<std::uint32_t>(p.f),
            std::bit_cast<std::uint32_t>(p.J), std::bit_cast<std::uint32_t>(p.H),
            std::bit_cast<std::uint32_t>(p.v)};
}

bool operator==(const PipeBits& a, const PipeBits& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The floating point's state that a landing must give back, where it can be read.
struct FloatingPointState {
    unsigned control = 0, status = 0, tags = 0, mxcsr = 0;
    unsigned software_faults = 0, flagged = 0;
    bool fpe_blocked = false;
};

FloatingPointState floating_point_state() {
    FloatingPointState s;
#if defined(__x86_64__) || defined(__i386__)
    unsigned char environment[28];  // fnstenv's 32-bit layout: control, status, tags at 0, 4, 8
    __asm__ volatile("fnstenv %0\n\tfldenv %0\n\tstmxcsr %1" : "=m"(environment), "=m"(s.mxcsr));
    s.control = environment[0] | environment[1] << 8;
    s.status = environment[4] | environment[5] << 8;
    s.tags = environment[8] | environment[9] << 8;
#endif
    s.software_faults = soft_ext_faults_raised();
    s.flagged = flagged_faults();
#if !defined(_WIN32)
    sigset_t mask;
    sigprocmask(SIG_BLOCK, nullptr, &mask);
    s.fpe_blocked = sigismember(&mask, SIGFPE) == 1;
#endif
    return s;
}

bool operator==(const FloatingPointState& a, const FloatingPointState& b) {
    return a.control == b.control && a.status == b.status && a.tags == b.tags &&
           a.mxcsr == b.mxcsr && a.software_faults == b.software_faults && a.flagged == b.flagged &&
           a.fpe_blocked == b.fpe_blocked;
}

void show(const char* what, const FloatingPointState& s) {
    std::fprintf(
        stderr, "%s: control %04X status %04X tags %04X mxcsr %08X software %X flagged %X fpe %s\n",
        what, s.control, s.status, s.tags, s.mxcsr, s.software_faults, s.flagged,
        s.fpe_blocked ? "blocked" : "open");
}

// Case 1 of tuberias, guarded; the results in `pipe`.
std::optional<CaughtFault> guarded_pipe(tuberias::PipeValues& pipe) {
    tuberias::WorkingValues working{1000.0f, 0.00001f, 0.0f};
    pipe = {};
    pipe.di = 16.0f;
    pipe.L = 100.0f;
    CountingReport report;
    return run_guarded([&] { tuberias::head_loss_of_pipe(working, pipe, report); });
}

// Exit status 0 when the fault lands with its words, twice, and every
// calculation after it is the fresh one; otherwise 1, with what differed
// on standard error.
[[noreturn]] void land_and_go_on(const Fault& f) {
    trap_in_test_console();
    const FloatingPointState set_up = floating_point_state();
    int failures = 0;
    tuberias::PipeValues pipe;
    for (int round = 0; round < 2; ++round) {
        const std::optional<CaughtFault> fault = run_guarded(f.raise);
        if (!fault) {
            std::fprintf(stderr, "round %d: the fault did not end the calculation\n", round);
            std::_Exit(1);
        }
        if (std::strcmp(fault->words, f.report) != 0) {
            std::fprintf(stderr, "round %d: the words are \"%s\"\n", round, fault->words);
            ++failures;
        }
        const FloatingPointState after = floating_point_state();
        if (!(after == set_up)) {
            show("after the set-up", set_up);
            show("after the landing", after);
            ++failures;
        }
        if (guarded_pipe(pipe) || !(pipe_bits(pipe) == fresh_pipe)) {
            std::fprintf(stderr, "round %d: the pipe after the fault is not the fresh one\n",
                         round);
            ++failures;
        }
    }
    std::_Exit(failures == 0 ? 0 : 1);
}

class Guard : public testing::TestWithParam<Fault> {};

TEST_P(Guard, EndsTheCalculationWithTheReportsWordsAndTheNextIsFresh) {
    EXPECT_EXIT(land_and_go_on(GetParam()), testing::ExitedWithCode(0), "^$");
}

TEST_P(Guard, OutsideAGuardTheFaultStillEndsTheProgram) {
    const Fault& f = GetParam();
    EXPECT_EXIT(
        {
            trap_in_test_console();
            if (!run_guarded(f.raise)) std::_Exit(3);
            f.raise();
            std::_Exit(0);
        },
        testing::ExitedWithCode(2), exactly(std::string("prueba: fallo aritmetico: ") + f.report));
}

INSTANTIATE_TEST_SUITE_P(Formulas, Guard, testing::ValuesIn(formulas), name_of);
INSTANTIATE_TEST_SUITE_P(More, Guard, testing::ValuesIn(more_faults), name_of);
#if RIEGO_TEST_X87_TRAPS
INSTANTIATE_TEST_SUITE_P(Hardware, Guard, testing::ValuesIn(hardware), name_of);
#endif

TEST(Guard, ACalculationWithoutAFaultReturnsNothingAndItsResults) {
    EXPECT_EXIT(
        {
            trap_in_test_console();
            tuberias::PipeValues pipe;
            std::_Exit(!guarded_pipe(pipe) && pipe_bits(pipe) == fresh_pipe ? 0 : 1);
        },
        testing::ExitedWithCode(0), "^$");
}

}  // namespace
