#include "numeric.hpp"

#include "arithmetic_fault.hpp"

namespace riego {

std::int32_t truncate_to_int32(ext v) {
    // NaN fails both tests; the bounds are exact in the extended type.
    if (!(v > -2147483649.0L && v < 2147483648.0L)) arithmetic_fault("conversion a entero fuera de rango");
    return static_cast<std::int32_t>(v);
}

}  // namespace riego
