#pragma once
// One row's calculation, run so that an arithmetic fault ends the row and
// not the table.

#include <string>

namespace riego {

// Runs calculate(context). "" when it ends normally; else the words of the
// arithmetic fault that ended it, as the fault's report gives them after
// the program's name ("fallo aritmetico: division por cero").
std::string guarded_calculation(void (*calculate)(void*), void* context);

template <class Calculation>
std::string guarded(Calculation& calculate) {
    return guarded_calculation([](void* c) { (*static_cast<Calculation*>(c))(); }, &calculate);
}

}  // namespace riego
