// The arithmetic set-up of a program: each fault of the formulas, division
// by zero, invalid operations and overflow, ends with its one-line report and
// exit status 2, whether it is trapped or detected. Where the x87 traps (x86,
// unless the build forces detection), also the set-up itself: the x87 at its
// 64-bit mantissa, rounding to nearest, and the faults trapping on the x87
// and on SSE. Each case runs in a child process.
#include "arith/fault_report.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "arith/numeric.hpp"
#include "formula_faults.hpp"

using namespace riego;
using namespace formula_faults;

namespace {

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

INSTANTIATE_TEST_SUITE_P(Formulas, Trap, testing::ValuesIn(formulas), name_of);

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

INSTANTIATE_TEST_SUITE_P(Hardware, Trap, testing::ValuesIn(hardware), name_of);

#endif

}  // namespace
