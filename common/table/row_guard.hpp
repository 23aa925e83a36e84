#pragma once
// One row's calculation, run so that an arithmetic fault ends the row and
// not the table (arith/fault_guard.hpp, and what a guarded calculation
// must keep to).

#include <optional>
#include <string>

#include "arith/fault_guard.hpp"

namespace riego {

// calculate(): "" when it ends normally; else the words of the arithmetic
// fault that ended it, as the fault's report gives them after the
// program's name ("fallo aritmetico: division por cero").
template <class Calculation>
std::string guarded(Calculation& calculate) {
    const std::optional<CaughtFault> fault = run_guarded(calculate);
    return fault ? std::string("fallo aritmetico: ") + fault->words : std::string();
}

}  // namespace riego
