#include "arithmetic_fault.hpp"

#include <cstdlib>
#include <cstring>

#include "console.hpp"
#include "numeric.hpp"
#include "platform.hpp"

namespace riego {
namespace {

// The console whose screen must survive a fault; a signal handler can reach
// it only through a global.
Console* screen = nullptr;

void write_text(int fd, const char* s) { write_all(fd, s, std::strlen(s)); }

// Only async-signal-safe calls from here on: write_all and _Exit.
[[noreturn]] void last_words(const char* what) {
    if (screen != nullptr) {
        const std::string& p = screen->pending;  // not being changed: formatting never traps
        write_all(screen->output_fd, p.data(), p.size());
        if (screen->line_open) write_text(screen->output_fd, "\n");
        write_text(screen->error_fd, screen->program.c_str());
        write_text(screen->error_fd, ": fallo aritmetico: ");
    }
    write_text(screen != nullptr ? screen->error_fd : 2, what);
    write_text(screen != nullptr ? screen->error_fd : 2, "\n");
    std::_Exit(2);
}

[[noreturn]] void on_fault(FaultKind kind) {
    switch (kind) {
        case FaultKind::division_by_zero: last_words("division por cero");
        case FaultKind::invalid_operation:
            last_words("operacion no valida (raiz, logaritmo o potencia de un valor fuera de dominio)");
        case FaultKind::overflow: last_words("desbordamiento");
        case FaultKind::other: break;
    }
    last_words("excepcion de coma flotante");
}

}  // namespace

void trap_arithmetic_faults(Console& console) {
    screen = &console;
    trap_floating_point_faults(on_fault);
}

void arithmetic_fault(const char* what) { last_words(what); }

std::int32_t truncate_to_int32(ext v) {
    // NaN fails both tests; the bounds are exact in the extended type.
    if (!(v > -2147483649.0L && v < 2147483648.0L)) arithmetic_fault("conversion a entero fuera de rango");
    return static_cast<std::int32_t>(v);
}

}  // namespace riego
