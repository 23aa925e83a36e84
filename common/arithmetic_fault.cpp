#include "arithmetic_fault.hpp"

#include <fenv.h>

#include <cerrno>
#include <cfloat>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <string>
#include <utility>

#include "exit_status.hpp"
#include "numeric.hpp"
#include "platform.hpp"

namespace riego {
namespace {

// The screen that must survive a fault; a signal handler can reach it only
// through a global. `armed` once trap_arithmetic_faults has run.
FaultScreen screen;
bool armed = false;

// The report of each fault, trapped or detected.
const char* fault_text(ArithmeticFault f) {
    switch (f) {
        case ArithmeticFault::division_by_zero: return "division por cero";
        case ArithmeticFault::invalid_operation:
            return "operacion no valida (raiz, logaritmo o potencia de un valor fuera de dominio)";
        case ArithmeticFault::overflow: return "desbordamiento";
    }
    return "excepcion de coma flotante";
}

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
void write_text(int fd, const char* s) { write_all(fd, s, std::strlen(s)); }

// The report's line of a failed write: the words of every other failed write.
void write_lost_output(int fd, int error) {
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

// Only async-signal-safe calls from here on: write_all and _Exit.
[[noreturn]] void last_words(const char* what) {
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

// What a trap reports; unused where the build forces detection.
[[noreturn, maybe_unused]] void on_fault(FaultKind kind) {
    switch (kind) {
        case FaultKind::division_by_zero: last_words(fault_text(ArithmeticFault::division_by_zero));
        case FaultKind::invalid_operation: last_words(fault_text(ArithmeticFault::invalid_operation));
        case FaultKind::overflow: last_words(fault_text(ArithmeticFault::overflow));
        case FaultKind::other: break;
    }
    last_words("excepcion de coma flotante");
}

constexpr int fault_flags = FE_DIVBYZERO | FE_INVALID | FE_OVERFLOW;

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

void trap_arithmetic_faults(const FaultScreen& fault_screen) {
    screen = fault_screen;
    keep_write_error_texts();
    armed = true;
    // Traps where the hardware has them; detection where it has none, or
    // when the build forces it. The software extended type detects its own
    // faults in either case; with the hardware one, store() tests the flags.
#if defined(RIEGO_DETECT_FAULTS)
    prepare_floating_point();
    const bool trapped = false;
#else
    const bool trapped = trap_floating_point_faults(on_fault);
#endif
    detail::fault_flags_tested = !trapped && !ext_is_software;
}

void arithmetic_fault(const char* what) { last_words(what); }

namespace {
// Whether the fault has been raised: flagged by the hardware, or recorded by
// the software extended type, which raises no flag of the hardware's.
bool raised(ArithmeticFault f, int flag) {
    return fetestexcept(flag) != 0 || (ext_is_software && (soft_ext_faults_raised() & fault_bit(f)) != 0);
}
}  // namespace

void untrapped_fault() {
    // The first fault of a chain is most often a division by zero or an
    // overflow; the invalid operations follow from the infinities.
    for (const auto& [fault, flag] : {std::pair{ArithmeticFault::division_by_zero, FE_DIVBYZERO},
                                     std::pair{ArithmeticFault::overflow, FE_OVERFLOW},
                                     std::pair{ArithmeticFault::invalid_operation, FE_INVALID}}) {
        if (raised(fault, flag)) last_words(fault_text(fault));
    }
    last_words("resultado infinito o indeterminado");
}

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
    if (armed) last_words(fault_text(f));
}

}  // namespace riego
