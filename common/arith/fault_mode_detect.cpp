// Faults detected everywhere, by the software type or the flag test of
// store(), as on a machine that cannot trap.
#include "arith/fault_mode.hpp"

bool riego::faults_detected_by_choice() noexcept { return true; }
