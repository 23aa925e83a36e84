#include "arith/fault_guard.hpp"

#include "arith/soft_ext.hpp"
#include "cpu/floating_point.hpp"
#include "platform/platform.hpp"

namespace riego {

std::optional<CaughtFault> run_guarded_call(void (*calculation)(void*), void* context) {
    if (run_landable(calculation, context)) return std::nullopt;
    // The hardware's state as the set-up left it (a trap's handler runs
    // with every exception masked, and a landing from it keeps that), the
    // flags that detection tests cleared, and the software type's record of
    // faults with them.
    reset_floating_point();
    clear_soft_ext_faults();
    return last_landed_fault();
}

}  // namespace riego
