#pragma once
// A calculation that an arithmetic fault ends alone, not the program: one
// row of a table, whose fault fills that row's error and lets the next row
// be computed as if nothing had happened.
//
//     float Re = 0;
//     const std::optional<CaughtFault> fault =
//         run_guarded([&] { Re = reynolds_number(q, di); });
//     if (fault) write_error(fault->words);  // "division por cero"
//
// Every way the program catches a fault lands back in run_guarded: a trap
// (SIGFPE on POSIX, a structured exception on Windows), the flag test of
// store(), the software extended type at the faulting operation, and the
// faults the formulas find by a test (a count out of range, a result not
// finite), each with the words the report would print. Outside
// run_guarded a fault ends the program with its report, as always.
//
// After a fault the floating point is as the program's set-up left it
// (trap_arithmetic_faults): the x87's stack empty and its flags clear, its
// control word and MXCSR with the traps chosen, the flags the detection
// tests clear, and the software type's faults forgotten; the next
// calculation gives the bits a freshly started program gives.
//
// What the calculation must keep to:
// - It runs after trap_arithmetic_faults, which chooses how faults are
//   caught; before it, faults are caught as they are then: not at all.
// - The landing abandons the calculation's frames without running their
//   destructors: they hold trivially destructible objects only (floats,
//   counts, plain records, references), no string, vector or lock made
//   inside it. Its results go out through references to objects the caller
//   owns; what it wrote there before a fault is left half-done, for the
//   caller to discard.
// - It throws nothing: it is called as noexcept.
// - Not nested: a guarded calculation does not call run_guarded. One
//   calculation at a time, on the program's own thread (the only one that
//   calculates: the thread a table writes its rows on does no floating
//   point).

#include <memory>
#include <optional>
#include <type_traits>

#include "arith/fault_report.hpp"

namespace riego {

// The core of run_guarded: calculation(context), and nothing when it
// returns, or the fault that ended it.
std::optional<CaughtFault> run_guarded_call(void (*calculation)(void*), void* context);

// calculation(): nothing when it returns, or the fault that ended it, with
// the report's words.
template <class Calculation>
std::optional<CaughtFault> run_guarded(Calculation&& calculation) {
    using Callable = std::remove_reference_t<Calculation>;
    static_assert(std::is_invocable_v<Callable&>, "a guarded calculation takes no argument");
    const auto call = [](void* context) noexcept { (*static_cast<Callable*>(context))(); };
    return run_guarded_call(
        call, const_cast<void*>(static_cast<const void*>(std::addressof(calculation))));
}

}  // namespace riego
