#include "cpu/floating_point.hpp"

#include <fenv.h>

namespace riego {

#if defined(__EMSCRIPTEN__)

// WebAssembly's floating point neither traps nor keeps exception flags
// (<fenv.h> names none there): the software extended type detects every
// fault of the formulas itself.
void prepare_floating_point() {}

bool unmask_fault_traps() { return false; }

void clear_pending_fault() noexcept {}

// Nothing to reset: the WebAssembly machine keeps no flags nor traps.
void reset_floating_point() noexcept {}

void hold_faults() noexcept {}

unsigned flagged_faults() noexcept { return 0; }

#else

namespace {
constexpr int fault_flags = FE_DIVBYZERO | FE_INVALID | FE_OVERFLOW;
}  // namespace

unsigned flagged_faults() noexcept {
    const int raised = fetestexcept(fault_flags);
    return ((raised & FE_INVALID) != 0 ? fault_bit(ArithmeticFault::invalid_operation) : 0u) |
           ((raised & FE_DIVBYZERO) != 0 ? fault_bit(ArithmeticFault::division_by_zero) : 0u) |
           ((raised & FE_OVERFLOW) != 0 ? fault_bit(ArithmeticFault::overflow) : 0u);
}

#if defined(__x86_64__) || defined(__i386__)

namespace {
// What the last set_floating_point chose, for reset_floating_point; until
// then the state every exception masked, as a program starts.
unsigned short chosen_x87_control = 0x037F;
unsigned int chosen_mxcsr = 0x1F80;

// The x87's control word: a C runtime may start it at a 53-bit mantissa (a
// Windows one does), and the formulas need the 64-bit one (PC = 11), rounding
// to nearest (RC = 00). `unmasked` are the x87 exception bits to unmask
// (IM 0x01, ZM 0x04, OM 0x08); the same bits of SSE's MXCSR sit 7 places
// higher. The flags of both are cleared.
void set_floating_point(unsigned short unmasked) {
    const unsigned short x87_control = 0x037F & ~unmasked;
    __asm__ volatile("fnclex\n\tfldcw %0" : : "m"(x87_control));
    unsigned int mxcsr = 0;
    __asm__ volatile("stmxcsr %0" : "=m"(mxcsr));
    mxcsr &= ~0x3Fu;
    mxcsr |= 0x3Fu << 7;
    mxcsr &= ~(static_cast<unsigned int>(unmasked) << 7);
    __asm__ volatile("ldmxcsr %0" : : "m"(mxcsr));
    chosen_x87_control = x87_control;
    chosen_mxcsr = mxcsr;
}
}  // namespace

void prepare_floating_point() { set_floating_point(0); }

bool unmask_fault_traps() {
    set_floating_point(0x01 | 0x04 | 0x08);
    return true;
}

void clear_pending_fault() noexcept { __asm__ volatile("fnclex"); }

// fninit empties the register stack and drops a pending exception without
// waiting for it (it would trap again); then the control word and MXCSR chosen.
void reset_floating_point() noexcept {
    __asm__ volatile("fninit\n\tfldcw %0\n\tldmxcsr %1" : : "m"(chosen_x87_control), "m"(chosen_mxcsr));
}

// The chosen modes with the six exception bits of each masked (x87 0x3F,
// MXCSR 0x3F << 7) and MXCSR's flags (its low six bits) clear.
void hold_faults() noexcept {
    const unsigned short x87_control = chosen_x87_control | 0x3F;
    const unsigned int mxcsr = (chosen_mxcsr | (0x3Fu << 7)) & ~0x3Fu;
    __asm__ volatile("fnclex\n\tfldcw %0\n\tldmxcsr %1" : : "m"(x87_control), "m"(mxcsr));
}

#else

namespace {
// The environment the last prepare_floating_point or unmask_fault_traps
// left, its flags clear, for reset_floating_point.
fenv_t chosen_environment;
bool environment_chosen = false;

void keep_environment() {
    environment_chosen = fegetenv(&chosen_environment) == 0;
}
}  // namespace

void prepare_floating_point() {
    feclearexcept(FE_ALL_EXCEPT);
    keep_environment();
}

bool unmask_fault_traps() {
    prepare_floating_point();
#if defined(__GLIBC__)
    // feenableexcept fails where the trap bits do not exist (most ARM cores).
    if (feenableexcept(fault_flags) != -1 && fegetexcept() == fault_flags) {
        keep_environment();
        return true;
    }
    fedisableexcept(FE_ALL_EXCEPT);
    keep_environment();
#endif
    return false;
}

void clear_pending_fault() noexcept {}

void reset_floating_point() noexcept {
    if (environment_chosen) {
        fesetenv(&chosen_environment);
    } else {
        fesetenv(FE_DFL_ENV);
    }
}

// feholdexcept: the flags cleared and every exception made not to stop.
void hold_faults() noexcept {
    fenv_t before;
    feholdexcept(&before);
}

#endif

#endif

}  // namespace riego
