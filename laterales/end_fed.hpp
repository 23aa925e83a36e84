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
//   caso3.1  falling by less than (m + 1) hf = 2.75 hf: part of the friction
//            loss is made good by the fall, and the minimum pressure lies
//            inside the lateral (-2.75 < r < 0, with a positive fitted loss);
//   caso3.2  falling further: the inlet is the point of minimum pressure,
//            and the loss counted is zero.
// The bound is set by the friction gradient at the inlet, (m + 1) times the
// mean one, not by the mean gradient J*: the fitted loss
// hf (1 + r + 0.357 (-r)^1.57) is the inlet-minus-minimum head of the profile,
// with 0.357 = m (m + 1)^(-(m + 1)/m) rounded, and is still 0.357 hf at r = -1.
struct regime {
    std::int32_t index;  // 1 to 4
    float dHl;           // difference between the inlet and the minimum pressure head, m
};

regime pressure_regime(float i, float hf, float dz);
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
