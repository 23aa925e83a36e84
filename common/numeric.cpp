#include "numeric.hpp"

#include <limits>

#include "arithmetic_fault.hpp"

namespace riego {

std::int32_t truncate_to_int32(ext v) {
    if (detail::fault_flags_tested) detail::test_fault_flags();  // a fault in the formula comes first
    // NaN fails both tests; the bounds -2^31 - 1 and 2^31 are exact in the extended type.
    const ext low = X(std::numeric_limits<std::int32_t>::min()) - X(1);
    const ext high = X(std::numeric_limits<std::int32_t>::max()) + X(1);
    if (!(v > low && v < high)) arithmetic_fault("conversion a entero fuera de rango");
    return static_cast<std::int32_t>(v);
}

}  // namespace riego
