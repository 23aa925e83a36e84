// The arithmetic set-up of a program, the same on every system: the x87 at
// its 64-bit mantissa, rounding to nearest, and division by zero, invalid
// operations and overflow trapping, on the x87 and on SSE, each ending with
// its one-line report and exit status 2. Each case runs in a child process.
#include "arithmetic_fault.hpp"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdlib>
#include <ostream>
#include <string>

#include "numeric.hpp"

using namespace riego;

namespace {

// The report names the program and goes to standard error; no screen to write out.
void trap_in_test_console() { trap_arithmetic_faults({"prueba", 2, nullptr, nullptr}); }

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

struct Fault {
    const char* name;
    void (*raise)();
    const char* report;
};

volatile long double ext_zero = 0.0L, ext_minus_one = -1.0L, ext_big = 1e4000L;
volatile float float_zero = 0.0f, float_max = FLT_MAX;

const Fault faults[] = {
    {"x87_division", [] { ext_zero = X(1.0f) / ext_zero; }, "division por cero"},
    {"x87_invalid", [] { ext_zero = ext_zero / ext_zero; },
     "operacion no valida (raiz, logaritmo o potencia de un valor fuera de dominio)"},
    {"x87_overflow", [] { ext_big = ext_big * ext_big; }, "desbordamiento"},
    {"square_root", [] { ext_zero = square_root(ext_minus_one); },
     "operacion no valida (raiz, logaritmo o potencia de un valor fuera de dominio)"},
    {"sse_division", [] { float_zero = 1.0f / float_zero; }, "division por cero"},
    {"sse_invalid", [] { float_zero = float_zero / float_zero; },
     "operacion no valida (raiz, logaritmo o potencia de un valor fuera de dominio)"},
    {"sse_overflow", [] { float_max = float_max * float_max; }, "desbordamiento"},
};

// Names the case in the test's name.
void PrintTo(const Fault& f, std::ostream* os) { *os << f.name; }

class Trap : public testing::TestWithParam<Fault> {};

// The report as a regular expression: its parentheses stand for themselves.
std::string exactly(const std::string& text) {
    std::string re = "^";
    for (char ch : text) {
        if (ch == '(' || ch == ')') re += '\\';
        re += ch;
    }
    return re + "\n$";
}

TEST_P(Trap, EndsWithItsReportAndStatusTwo) {
    const Fault& f = GetParam();
    EXPECT_EXIT(
        {
            trap_in_test_console();
            f.raise();
            std::_Exit(0);  // not trapped
        },
        testing::ExitedWithCode(2), exactly(std::string("prueba: fallo aritmetico: ") + f.report));
}

INSTANTIATE_TEST_SUITE_P(Faults, Trap, testing::ValuesIn(faults),
                         [](const testing::TestParamInfo<Fault>& p) { return std::string(p.param.name); });

}  // namespace
