#include "arithmetic_fault.hpp"

#include <fenv.h>

#include <cstdlib>
#include <cstring>

#include "exit_status.hpp"
#include "platform.hpp"

namespace riego {
namespace {

// The screen that must survive a fault; a signal handler can reach it only
// through a global.
FaultScreen screen;

// Write errors are of no use here: the program ends with the fault's status.
void write_text(int fd, const char* s) { write_all(fd, s, std::strlen(s)); }

// Only async-signal-safe calls from here on: write_all and _Exit.
[[noreturn]] void last_words(const char* what) {
    if (screen.write_out != nullptr) screen.write_out(screen.screen);
    if (screen.program != nullptr) {
        write_text(screen.error_fd, screen.program);
        write_text(screen.error_fd, ": fallo aritmetico: ");
    }
    write_text(screen.error_fd, what);
    write_text(screen.error_fd, "\n");
    std::_Exit(status_arithmetic_fault);
}

constexpr const char* division_by_zero = "division por cero";
constexpr const char* invalid_operation =
    "operacion no valida (raiz, logaritmo o potencia de un valor fuera de dominio)";
constexpr const char* overflow = "desbordamiento";

[[noreturn]] void on_fault(FaultKind kind) {
    switch (kind) {
        case FaultKind::division_by_zero: last_words(division_by_zero);
        case FaultKind::invalid_operation: last_words(invalid_operation);
        case FaultKind::overflow: last_words(overflow);
        case FaultKind::other: break;
    }
    last_words("excepcion de coma flotante");
}

}  // namespace

void trap_arithmetic_faults(const FaultScreen& fault_screen) {
    screen = fault_screen;
    trap_floating_point_faults(on_fault);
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
