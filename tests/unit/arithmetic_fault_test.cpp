// The arithmetic set-up of a program: each fault of the formulas, division
// by zero, invalid operations and overflow, ends with its one-line report and
// exit status 2, whether it is trapped or detected. Where the x87 traps (x86,
// unless the build forces detection), also the set-up itself: the x87 at its
// 64-bit mantissa, rounding to nearest, and the faults trapping on the x87
// and on SSE. Each case runs in a child process.
#include "arith/fault_report.hpp"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdlib>
#include <ostream>
#include <string>

#include "arith/numeric.hpp"

#if (defined(__x86_64__) || defined(__i386__)) && !defined(RIEGO_DETECT_FAULTS)
#define RIEGO_TEST_X87_TRAPS 1
#else
#define RIEGO_TEST_X87_TRAPS 0
#endif

using namespace riego;

namespace {

// The report names the program and goes to standard error; no screen to write out.
void trap_in_test_console() { trap_arithmetic_faults({"prueba", 2, nullptr, nullptr}); }

struct Fault {
    const char* name;
    void (*raise)();
    const char* report;
};

// Names the case in the test's name.
void PrintTo(const Fault& f, std::ostream* os) { *os << f.name; }

// The report as a regular expression: its parentheses stand for themselves.
std::string exactly(const std::string& text) {
    std::string re = "^";
    for (char ch : text) {
        if (ch == '(' || ch == ')') re += '\\';
        re += ch;
    }
    return re + "\n$";
}

class Trap : public testing::TestWithParam<Fault> {};

TEST_P(Trap, EndsWithItsReportAndStatusTwo) {
    const Fault& f = GetParam();
    EXPECT_EXIT(
        {
            trap_in_test_console();
            f.raise();
            std::_Exit(0);  // neither trapped nor detected
        },
        testing::ExitedWithCode(2), exactly(std::string("prueba: fallo aritmetico: ") + f.report));
}

std::string name_of(const testing::TestParamInfo<Fault>& p) { return p.param.name; }

constexpr const char* invalid = "operacion no valida (raiz, logaritmo o potencia de un valor fuera de dominio)";

// The formulas' faults, in the extended type of the build and stored as the
// formulas store them: trapped at the operation, or detected by the software
// type at the operation or by the flag test of store().
volatile float stored_zero = 0.0f, stored_minus_one = -1.0f, stored_max = FLT_MAX, stored_result = 0.0f;

const Fault formula_faults[] = {
    {"division", [] { stored_result = store(X(1.0f) / X(stored_zero)); }, "division por cero"},
    {"zero_over_zero", [] { stored_result = store(X(stored_zero) / X(stored_zero)); }, invalid},
    {"extended_overflow", [] { stored_result = store(power(X(stored_max), X(600.0f))); }, "desbordamiento"},
    // The overflow of the store itself, which the x87 would deliver only at
    // its next instruction: the store waits for it.
    {"float_overflow", [] { stored_result = store(X(stored_max) * X(2.0f)); }, "desbordamiento"},
    {"square_root", [] { stored_result = store(square_root(X(stored_minus_one))); }, invalid},
    {"power_of_negative", [] { stored_result = store(power(X(stored_minus_one), X(0.5f))); }, invalid},
    {"zero_to_negative_power", [] { stored_result = store(power(X(stored_zero), X(-1.0f))); }, "division por cero"},
    {"log_of_zero", [] { stored_result = store(log_10(X(stored_zero))); }, "division por cero"},
    {"log_of_negative", [] { stored_result = store(log_10(X(stored_minus_one))); }, invalid},
};
INSTANTIATE_TEST_SUITE_P(Formulas, Trap, testing::ValuesIn(formula_faults), name_of);

#if RIEGO_TEST_X87_TRAPS

unsigned short x87_control_word() {
    unsigned short cw = 0;
    __asm__ volatile("fnstcw %0" : "=m"(cw));
    return cw;
}

TEST(ArithmeticSetUp, X87AtTheSixtyFourBitMantissaRoundingToNearestWithTheThreeTrapsUnmasked) {
    EXPECT_EXIT(
        {
            trap_in_test_console();
            // PC = 11, RC = 00; IM, ZM, OM clear; DM, UM, PM set.
            std::_Exit((x87_control_word() & 0x0F3F) == 0x0332 ? 0 : 3);
        },
        testing::ExitedWithCode(0), "");
}

volatile long double x87_zero = 0.0L, x87_big = 1e4000L;
volatile float float_zero = 0.0f, float_max = FLT_MAX;

// The hardware's own operations, outside the formulas' type.
const Fault hardware_faults[] = {
    {"x87_division", [] { x87_zero = 1.0L / x87_zero; }, "division por cero"},
    {"x87_invalid", [] { x87_zero = x87_zero / x87_zero; }, invalid},
    {"x87_overflow", [] { x87_big = x87_big * x87_big; }, "desbordamiento"},
    {"sse_division", [] { float_zero = 1.0f / float_zero; }, "division por cero"},
    {"sse_invalid", [] { float_zero = float_zero / float_zero; }, invalid},
    {"sse_overflow", [] { float_max = float_max * float_max; }, "desbordamiento"},
};
INSTANTIATE_TEST_SUITE_P(Hardware, Trap, testing::ValuesIn(hardware_faults), name_of);

#endif

}  // namespace
