#pragma once
#include <cstdint>

#include "console/console.hpp"
#include "working_values.hpp"

namespace riego::laterales {

// The data entry's own values, kept from one calculation to the next.
struct DataEntryValues {
    float q = 0;         // mean emitter flow typed, l/h
    std::int32_t n = 0;  // number of emitters
};

// What the data entry derives from the length, spacing and emitter flow
// typed: n, ql = n q and F.
void count_emitters(WorkingValues& w, DataEntryValues& own);

// Length, spacing, emitter flow and pressure, and the emitter connection;
// derives n, ql = n q and F, and fe as far as it is known without a diameter
// (in-line and microtube connections).
void lateral_data_entry(Console& c, WorkingValues& w, DataEntryValues& own);

}  // namespace riego::laterales
