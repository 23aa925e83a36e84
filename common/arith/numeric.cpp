#include "arith/numeric.hpp"

#include <cfloat>
#include <initializer_list>
#include <limits>

#include "arith/fault_mode.hpp"
#include "cpu/floating_point.hpp"
#include "platform/platform.hpp"

namespace riego {

namespace detail {
bool fault_flags_tested = false;

void test_fault_flags() noexcept {
    const unsigned raised = flagged_faults();
    if (raised == 0) return;
    // The flags stay up from the first fault on. An overflow or a division by
    // zero is the first of several: the infinity it gives can go on to an
    // invalid operation (inf - inf), and an overflow to a division by zero
    // (through 1/inf), but a NaN raises nothing more.
    for (const ArithmeticFault f : {ArithmeticFault::overflow, ArithmeticFault::division_by_zero}) {
        if ((raised & fault_bit(f)) != 0) end_for_fault(f);
    }
    end_for_fault(ArithmeticFault::invalid_operation);
}
}  // namespace detail

void trap_arithmetic_faults(const FaultScreen& screen) {
    keep_fault_screen(screen);
    // Traps where the hardware has them; detection where it has none, or
    // when the program is built to detect. The software extended type
    // detects its own faults in either case; with the hardware one, store()
    // tests the flags.
    bool trapped = false;
    if (faults_detected_by_choice()) {
        prepare_floating_point();
    } else {
        handle_fault_traps(end_for_fault);
        trapped = unmask_fault_traps();
    }
    detail::fault_flags_tested = !trapped && !ext_is_software;
}

void untrapped_fault() {
    // Raised means flagged by the hardware, or recorded by the software
    // extended type, which raises no flag of the hardware's. The first fault
    // of a chain is most often a division by zero or an overflow; the invalid
    // operations follow from the infinities.
    const unsigned raised = flagged_faults() | (ext_is_software ? soft_ext_faults_raised() : 0u);
    for (const ArithmeticFault f :
         {ArithmeticFault::division_by_zero, ArithmeticFault::overflow, ArithmeticFault::invalid_operation}) {
        if ((raised & fault_bit(f)) != 0) end_for_fault(f);
    }
    arithmetic_fault("resultado infinito o indeterminado");
}

#if !RIEGO_EXT_IS_SOFTWARE
namespace detail {
ext hardware_fault(ArithmeticFault f, bool negative) noexcept {
    volatile ext zero = 0.0L, unit = negative ? -1.0L : 1.0L, largest = LDBL_MAX;
    switch (f) {
        case ArithmeticFault::invalid_operation: return zero / zero;
        case ArithmeticFault::division_by_zero: return unit / zero;
        case ArithmeticFault::overflow:
        case ArithmeticFault::unnamed: break;
    }
    return largest * largest * unit;
}
}  // namespace detail
#endif

std::int32_t truncate_to_int32(ext v) {
    if (detail::fault_flags_tested) detail::test_fault_flags();  // a fault in the formula comes first
    // NaN fails both tests; the bounds -2^31 - 1 and 2^31 are exact in the extended type.
    const ext low = X(std::numeric_limits<std::int32_t>::min()) - X(1);
    const ext high = X(std::numeric_limits<std::int32_t>::max()) + X(1);
    if (!(v > low && v < high)) arithmetic_fault("conversion a entero fuera de rango");
    return static_cast<std::int32_t>(v);
}

}  // namespace riego
