#pragma once
#include <cstdint>

#include "console.hpp"
#include "working_values.hpp"

namespace riego {

// The data entry's own values, kept from one calculation to the next.
struct data_entry_values {
    float q = 0;           // mean emitter flow typed, l/h
    std::int32_t n = 0;    // number of emitters
};

// Length, spacing, emitter flow and pressure, and the emitter connection;
// derives n, ql = n q and F, and fe as far as it is known without a diameter.
void lateral_data_entry(Console& c, working_values& w, data_entry_values& own);

// fe for a known diameter: on-line connections of a known size follow the
// diameter; every other connection keeps the fe of the data entry.
void connection_loss_for_diameter(working_values& w, float di);

}  // namespace riego
