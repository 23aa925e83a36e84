#include "arith/fault_report.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

#include "platform/exit_status.hpp"
#include "platform/platform.hpp"

namespace riego {
namespace {

// The screen that must survive a fault; a signal handler can reach it only
// through a global. `kept` once keep_fault_screen has run.
FaultScreen screen;
bool kept = false;

// The fault that ended the last calculation landed; written by a signal
// handler too.
CaughtFault landed{ArithmeticFault::unnamed, ""};

// The system's texts of the errors that can end a write, made at start-up:
// a trap's report cannot make them, since the C library's error text may
// allocate or take a lock. Any other error is reported by its number.
struct WriteErrorText {
    int error = 0;
    char text[120] = {};
};
constexpr int write_errors[] = {ENOSPC, EIO,    EPIPE,  EFBIG, EBADF,  EINVAL, ENXIO,
                                EACCES, EPERM,  EROFS,  EAGAIN, ENOMEM,
#ifdef EDQUOT
                                EDQUOT,
#endif
};
WriteErrorText write_error_texts[std::size(write_errors)];

void keep_write_error_texts() {
    for (std::size_t k = 0; k < std::size(write_errors); ++k) {
        const std::string text = error_text(write_errors[k]);
        write_error_texts[k].error = write_errors[k];
        text.copy(write_error_texts[k].text, sizeof write_error_texts[k].text - 1);
    }
}

// Write errors are of no use here: the program ends with the fault's status.
void write_text(int fd, const char* s) noexcept { write_all(fd, s, std::strlen(s)); }

// The report's line of a failed write: the words of every other failed write.
void write_lost_output(int fd, int error) noexcept {
    write_text(fd, "no se pudo escribir la salida: ");
    for (const WriteErrorText& e : write_error_texts) {
        if (e.error == error && e.text[0] != '\0') {
            write_text(fd, e.text);
            return;
        }
    }
    // The number in decimal, without the C library.
    char digits[16];
    char* at = std::end(digits);
    *--at = '\0';
    unsigned magnitude = error < 0 ? 0u - static_cast<unsigned>(error) : static_cast<unsigned>(error);
    do {
        *--at = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (error < 0) *--at = '-';
    write_text(fd, "error ");
    write_text(fd, at);
}

// Only async-signal-safe calls from here on: write_all and _Exit. A
// calculation that can be ended alone (fault_guard.hpp) lands instead,
// with nothing written.
[[noreturn]] void last_words(ArithmeticFault fault, const char* what) noexcept {
    if (calculation_landable()) {
        landed = {fault, what};
        land_calculation();
    }
    const int lost = screen.write_out != nullptr ? screen.write_out(screen.screen) : 0;
    if (screen.program != nullptr) {
        write_text(screen.error_fd, screen.program);
        write_text(screen.error_fd, ": fallo aritmetico: ");
    }
    write_text(screen.error_fd, what);
    write_text(screen.error_fd, "\n");
    if (lost == 0) std::_Exit(status_arithmetic_fault);
    if (screen.program != nullptr) {
        write_text(screen.error_fd, screen.program);
        write_text(screen.error_fd, ": ");
    }
    write_lost_output(screen.error_fd, lost);
    write_text(screen.error_fd, "\n");
    std::_Exit(status_stream_error);
}

}  // namespace

void keep_fault_screen(const FaultScreen& fault_screen) {
    screen = fault_screen;
    keep_write_error_texts();
    kept = true;
}

bool fault_screen_kept() noexcept { return kept; }

const char* fault_words(ArithmeticFault f) noexcept {
    switch (f) {
        case ArithmeticFault::division_by_zero: return "division por cero";
        case ArithmeticFault::invalid_operation:
            return "operacion no valida (raiz, logaritmo o potencia de un valor fuera de dominio)";
        case ArithmeticFault::overflow: return "desbordamiento";
        case ArithmeticFault::unnamed: break;
    }
    return "excepcion de coma flotante";
}

void end_for_fault(ArithmeticFault f) noexcept { last_words(f, fault_words(f)); }

void arithmetic_fault(const char* what) noexcept { last_words(ArithmeticFault::unnamed, what); }

void report_arithmetic_fault(ArithmeticFault f) noexcept {
    if (kept) last_words(f, fault_words(f));
}

CaughtFault last_landed_fault() noexcept { return landed; }

}  // namespace riego
