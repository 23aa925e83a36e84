#pragma once
// The lateral fed from one end: head loss and pressures for a given diameter
// (case 1), and the diameter whose total head loss equals an admissible one
// (case 2).

#include <cstdint>
#include <string_view>

#include "console.hpp"
#include "lateral_results.hpp"
#include "solver_messages.hpp"
#include "working_values.hpp"

namespace riego {

// The four pressure regimes of a lateral by its slope i (dz = i L, r = dz/hf):
//   caso1    flat: the loss is the friction loss;
//   caso2    rising: the ground adds dz to the friction loss;
//   caso3.1  falling less steeply than the friction gradient J*: part of the
//            friction loss is made good by the fall, and the minimum
//            pressure lies inside the lateral (-1 < r < 0);
//   caso3.2  falling at least as steeply as J*: the inlet is the point of
//            minimum pressure, and the loss counted is zero.
struct regime {
    std::int32_t index;  // 1 to 4
    float dHl;           // difference between the inlet and the minimum pressure head, m
};

regime pressure_regime(float i, float J_star, float hf, float dz);
// Pressure head needed at the inlet: ha + 0.733 hf, plus half the rise when i != 0.
float inlet_pressure(const regime& r, float ha, float hf, float dz);
// "caso1", "caso2", "caso3.1", "caso3.2", each padded to 8 characters.
std::string_view regime_label(std::int32_t index);

// Values of the routines themselves, kept from one call to the next.
struct end_fed_case1_values {
    float di = 0;
    lateral_results results;
};
struct end_fed_case2_values {
    lateral_results results;
};

void end_fed_case1(Console& c, working_values& w, end_fed_case1_values& own, const PauseMessages& messages);
void end_fed_case2(Console& c, working_values& w, end_fed_case2_values& own, const PauseMessages& messages);

// dHl_adm minus the total head loss of the lateral with diameter d (mm);
// updates fe for on-line and in-line connections.
float lateral_loss_residual(float d, working_values& w, const PauseMessages& messages);

}  // namespace riego
