#pragma once
// The arithmetic faults the unit tests raise, each with the words of its
// report, and the set-up of a test program that reports them: for the
// tests of the report (arithmetic_fault_test.cpp) and of a guarded
// calculation (fault_guard_test.cpp). A fault is raised in a child process
// (a death test), which the set-up changes.
#include <gtest/gtest.h>

#include <cfloat>
#include <ostream>
#include <string>

#include "arith/numeric.hpp"

#if (defined(__x86_64__) || defined(__i386__)) && !defined(RIEGO_DETECT_FAULTS)
#define RIEGO_TEST_X87_TRAPS 1
#else
#define RIEGO_TEST_X87_TRAPS 0
#endif

namespace formula_faults {

// The report names the program and goes to standard error; no screen to write out.
inline void trap_in_test_console() {
    riego::trap_arithmetic_faults({"prueba", 2, nullptr, nullptr});
}

struct Fault {
    const char* name;
    void (*raise)();
    const char* report;  // the words after "fallo aritmetico: "
};

// Names the case in the test's name.
inline void PrintTo(const Fault& f, std::ostream* os) {
    *os << f.name;
}
inline std::string name_of(const testing::TestParamInfo<Fault>& p) {
    return p.param.name;
}

// The report as a regular expression: its parentheses stand for themselves.
inline std::string exactly(const std::string& text) {
    std::string re = "^";
    for (char ch : text) {
        if (ch == '(' || ch == ')') re += '\\';
        re += ch;
    }
    return re + "\n$";
}

inline constexpr const char* invalid =
    "operacion no valida (raiz, logaritmo o potencia de un valor fuera de dominio)";

// The formulas' faults, in the extended type of the build and stored as the
// formulas store them: trapped at the operation, or detected by the software
// type at the operation or by the flag test of store().
inline volatile float stored_zero = 0.0f, stored_minus_one = -1.0f, stored_max = FLT_MAX,
                      stored_result = 0.0f;

inline const Fault formulas[] = {
    {"division", [] { stored_result = riego::store(riego::X(1.0f) / riego::X(stored_zero)); },
     "division por cero"},
    {"zero_over_zero",
     [] { stored_result = riego::store(riego::X(stored_zero) / riego::X(stored_zero)); }, invalid},
    {"extended_overflow",
     [] { stored_result = riego::store(riego::power(riego::X(stored_max), riego::X(600.0f))); },
     "desbordamiento"},
    // The overflow of the store itself, which the x87 would deliver only at
    // its next instruction: the store waits for it.
    {"float_overflow", [] { stored_result = riego::store(riego::X(stored_max) * riego::X(2.0f)); },
     "desbordamiento"},
    {"square_root",
     [] { stored_result = riego::store(riego::square_root(riego::X(stored_minus_one))); }, invalid},
    {"power_of_negative",
     [] { stored_result = riego::store(riego::power(riego::X(stored_minus_one), riego::X(0.5f))); },
     invalid},
    {"zero_to_negative_power",
     [] { stored_result = riego::store(riego::power(riego::X(stored_zero), riego::X(-1.0f))); },
     "division por cero"},
    {"log_of_zero", [] { stored_result = riego::store(riego::log_10(riego::X(stored_zero))); },
     "division por cero"},
    {"log_of_negative",
     [] { stored_result = riego::store(riego::log_10(riego::X(stored_minus_one))); }, invalid},
};

#if RIEGO_TEST_X87_TRAPS
inline volatile long double x87_zero = 0.0L, x87_big = 1e4000L;
inline volatile float float_zero = 0.0f, float_max = FLT_MAX;

// The hardware's own operations, outside the formulas' type, where the x87
// and SSE trap.
inline const Fault hardware[] = {
    {"x87_division", [] { x87_zero = 1.0L / x87_zero; }, "division por cero"},
    {"x87_invalid", [] { x87_zero = x87_zero / x87_zero; }, invalid},
    {"x87_overflow", [] { x87_big = x87_big * x87_big; }, "desbordamiento"},
    {"sse_division", [] { float_zero = 1.0f / float_zero; }, "division por cero"},
    {"sse_invalid", [] { float_zero = float_zero / float_zero; }, invalid},
    {"sse_overflow", [] { float_max = float_max * float_max; }, "desbordamiento"},
};
#endif

}  // namespace formula_faults
