#include "arithmetic_fault.hpp"

#include <fenv.h>
#include <signal.h>
#include <unistd.h>

#include <cstring>

#include "exit_status.hpp"

namespace riego {
namespace {

// The screen that must survive a fault; a signal handler can reach it only
// through a global.
FaultScreen screen;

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
    if (screen.write_out != nullptr) screen.write_out(screen.screen);
    if (screen.program != nullptr) {
        write_text(screen.error_fd, screen.program);
        write_text(screen.error_fd, ": fallo aritmetico: ");
    }
    write_text(screen.error_fd, what);
    write_text(screen.error_fd, "\n");
    _exit(status_arithmetic_fault);
}

constexpr const char* division_by_zero = "division por cero";
constexpr const char* invalid_operation =
    "operacion no valida (raiz, logaritmo o potencia de un valor fuera de dominio)";
constexpr const char* overflow = "desbordamiento";

void on_fault(int, siginfo_t* info, void*) {
    const char* what = "excepcion de coma flotante";
    switch (info->si_code) {
        case FPE_FLTDIV:
        case FPE_INTDIV: what = division_by_zero; break;
        case FPE_FLTINV: what = invalid_operation; break;
        case FPE_FLTOVF:
        case FPE_INTOVF: what = overflow; break;
        default: break;
    }
    last_words(what);
}

}  // namespace

void trap_arithmetic_faults(const FaultScreen& fault_screen) {
    screen = fault_screen;
    struct sigaction action {};
    action.sa_sigaction = on_fault;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    sigaction(SIGFPE, &action, nullptr);
    feclearexcept(FE_ALL_EXCEPT);
    feenableexcept(FE_DIVBYZERO | FE_INVALID | FE_OVERFLOW);
}

void arithmetic_fault(const char* what) { last_words(what); }

void untrapped_fault() {
    // The first fault of a chain is most often a division by zero or an
    // overflow; the invalid operations follow from the infinities.
    if (fetestexcept(FE_DIVBYZERO)) last_words(division_by_zero);
    if (fetestexcept(FE_OVERFLOW)) last_words(overflow);
    if (fetestexcept(FE_INVALID)) last_words(invalid_operation);
    last_words("resultado infinito o indeterminado");
}

}  // namespace riego
