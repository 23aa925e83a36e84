#include "arithmetic_fault.hpp"

#include <fenv.h>
#include <signal.h>
#include <unistd.h>

#include <cfloat>
#include <cstring>
#include <limits>

#include "console.hpp"
#include "numeric.hpp"

namespace riego {
namespace {

// The console whose screen must survive a fault; a signal handler can reach
// it only through a global.
Console* screen = nullptr;

// The report of each fault, trapped or detected.
const char* fault_text(ArithmeticFault f) {
    switch (f) {
        case ArithmeticFault::division_by_zero: return "division por cero";
        case ArithmeticFault::invalid_operation: return "operacion no valida (raiz, logaritmo o potencia de un valor fuera de dominio)";
        case ArithmeticFault::overflow: return "desbordamiento";
    }
    return "excepcion de coma flotante";
}

void write_text(int fd, const char* s) {
    std::size_t n = std::strlen(s);
    while (n > 0) {
        const ssize_t w = ::write(fd, s, n);
        if (w <= 0) return;
        s += w;
        n -= static_cast<std::size_t>(w);
    }
}

// Only async-signal-safe calls from here on: write and _exit.
[[noreturn]] void last_words(const char* what) {
    if (screen != nullptr) {
        const std::string& p = screen->pending;  // not being changed: formatting never traps
        std::size_t n = p.size();
        const char* s = p.data();
        while (n > 0) {
            const ssize_t w = ::write(screen->output_fd, s, n);
            if (w <= 0) break;
            s += w;
            n -= static_cast<std::size_t>(w);
        }
        if (screen->line_open) write_text(screen->output_fd, "\n");
        write_text(screen->error_fd, screen->program.c_str());
        write_text(screen->error_fd, ": fallo aritmetico: ");
    }
    write_text(screen != nullptr ? screen->error_fd : 2, what);
    write_text(screen != nullptr ? screen->error_fd : 2, "\n");
    _exit(2);
}

void on_fault(int, siginfo_t* info, void*) {
    const char* what = "excepcion de coma flotante";
    switch (info->si_code) {
        case FPE_FLTDIV:
        case FPE_INTDIV: what = fault_text(ArithmeticFault::division_by_zero); break;
        case FPE_FLTINV: what = fault_text(ArithmeticFault::invalid_operation); break;
        case FPE_FLTOVF:
        case FPE_INTOVF: what = fault_text(ArithmeticFault::overflow); break;
        default: break;
    }
    last_words(what);
}

constexpr int fault_flags = FE_DIVBYZERO | FE_INVALID | FE_OVERFLOW;

// Unmasks the three faults where the floating point can trap them; false
// where it cannot: feenableexcept fails where the trap bits do not exist
// (most ARM cores), and a C library without it (macOS) is taken to have
// none. valgrind lets them be unmasked but never traps: run the build with
// the software extended type there, which detects its own faults.
bool unmask_faults() {
#if defined(__GLIBC__) && !defined(RIEGO_DETECT_FAULTS)
    if (feenableexcept(fault_flags) != -1) return true;
    fedisableexcept(FE_ALL_EXCEPT);
#endif
    return false;
}

}  // namespace

namespace detail {
bool fault_flags_tested = false;

void test_fault_flags() noexcept {
    const int raised = fetestexcept(fault_flags);
    if (raised == 0) return;
    // The flags stay up from the first fault on. An overflow or a division by
    // zero is the first of several: the infinity it gives can go on to an
    // invalid operation (inf - inf), and an overflow to a division by zero
    // (through 1/inf), but a NaN raises nothing more.
    if ((raised & FE_OVERFLOW) != 0) last_words(fault_text(ArithmeticFault::overflow));
    if ((raised & FE_DIVBYZERO) != 0) last_words(fault_text(ArithmeticFault::division_by_zero));
    last_words(fault_text(ArithmeticFault::invalid_operation));
}
}  // namespace detail

void trap_arithmetic_faults(Console& console) {
    screen = &console;
    // Traps where the hardware has them, detection otherwise, or when the
    // build forces it: the software extended type detects its own faults in
    // any case, and with the hardware one store() tests the flags.
    struct sigaction action {};
    action.sa_sigaction = on_fault;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    sigaction(SIGFPE, &action, nullptr);
    feclearexcept(FE_ALL_EXCEPT);
    if (!unmask_faults()) detail::fault_flags_tested = !ext_is_software;
}

void arithmetic_fault(const char* what) { last_words(what); }

#if !RIEGO_EXT_IS_SOFTWARE
namespace detail {
ext hardware_fault(ArithmeticFault f, bool negative) noexcept {
    volatile ext zero = 0.0L, unit = negative ? -1.0L : 1.0L, largest = LDBL_MAX;
    switch (f) {
        case ArithmeticFault::invalid_operation: return zero / zero;
        case ArithmeticFault::division_by_zero: return unit / zero;
        case ArithmeticFault::overflow: break;
    }
    return largest * largest * unit;
}
}  // namespace detail
#endif

void report_arithmetic_fault(ArithmeticFault f) noexcept {
    if (screen != nullptr) last_words(fault_text(f));
}

std::int32_t truncate_to_int32(ext v) {
    if (detail::fault_flags_tested) detail::test_fault_flags();  // a fault in the formula comes first
    // NaN fails both tests; the bounds -2^31 - 1 and 2^31 are exact in the extended type.
    const ext low = X(std::numeric_limits<std::int32_t>::min()) - X(1);
    const ext high = X(std::numeric_limits<std::int32_t>::max()) + X(1);
    if (!(v > low && v < high)) arithmetic_fault("conversion a entero fuera de rango");
    return static_cast<std::int32_t>(v);
}

}  // namespace riego
