// Faults trapped wherever the floating point traps; detected elsewhere.
#include "arith/fault_mode.hpp"

bool riego::faults_detected_by_choice() noexcept { return false; }
