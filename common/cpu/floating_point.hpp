#pragma once
// The processor's floating point: its modes, its traps and its exception
// flags (floating_point.cpp): one implementation for x86 (x87 and SSE), one
// for WebAssembly, which has neither traps nor flags, and one for every other
// machine through <fenv.h>; the operating system's part of a trap, the
// handler, is the platform's.

#include "cpu/arithmetic_faults.hpp"

namespace riego {

// The x87, where there is one, at its 64-bit mantissa, rounding to nearest;
// the exception flags cleared and every exception masked.
void prepare_floating_point();

// prepare_floating_point, then division by zero, invalid operations and
// overflow made to trap, on the x87 and on SSE. False, the exceptions left
// masked, where the floating point cannot trap: most ARM cores, and a C
// library with no way to unmask them (macOS).
bool unmask_fault_traps();

// Clears an exception the x87 still holds pending, so that a trap's handler
// can run floating point on its way out; nothing elsewhere.
void clear_pending_fault() noexcept;

// The floating point back to what the last prepare_floating_point or
// unmask_fault_traps set, as if the program had just made it so, whatever
// ran in between: on x86 the x87's register stack emptied, its exception
// flags and any pending exception cleared, its control word and MXCSR
// (flags clear) as chosen; elsewhere the floating-point environment as
// chosen. Where nothing was chosen yet, every exception masked. For a
// calculation a fault has ended (fault_guard.hpp).
void reset_floating_point() noexcept;

// For a calculation in doubles that meets infinities on purpose and judges
// its results itself (a search whose trials may overflow, as perfil's and
// subunidad's do): every exception masked and the flags cleared, so that it
// computes alike where faults trap and where they are detected, until
// reset_floating_point gives back the modes chosen, the flags cleared again.
void hold_faults() noexcept;

// The faults flagged since the flags were cleared (the x87's and SSE's, or
// <fenv.h>'s), as a set of fault_bit: division by zero, invalid operation
// and overflow.
unsigned flagged_faults() noexcept;

}  // namespace riego
