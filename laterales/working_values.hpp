#pragma once
// The values every routine of laterales shares: filled by the data entry,
// read by the calculations, zero at program start and never cleared. The
// program owns the one record; a calculation reads it and returns what it
// changes (fe, and the intermediate lateral's ql), which the program writes
// back.

#include <cstdint>

namespace riego::laterales {

struct WorkingValues {
    float ql = 0;                      // total flow of the lateral, l/h (the solvers' flow)
    float tolerance = 0;               // tolerance of the root finders
    float dHl_adm = 0;                 // admissible head loss of the lateral, m
    float L = 0;                       // length of the lateral, m
    std::int32_t connection_type = 0;  // 1 on-line, 2 in-line, 3 microtube
    std::int32_t connection_size = 0;  // 1 large, 2 standard, 3 small (on-line only)
    float F = 0;                       // Christiansen coefficient
    float fe = 0;                      // equivalent length of one emitter connection, m
    float Se = 0;                      // emitter spacing, m
    float ha = 0;                      // mean emitter pressure head, m
    float i = 0;                       // mean slope, m/m (> 0 when the far end is higher)
};

}  // namespace riego::laterales
