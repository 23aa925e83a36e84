#pragma once
// The pipe hydraulics of a lateral, shared by its three calculations: the
// Reynolds number, the unit loss of the full flow, the total unit loss with
// the connections and the Christiansen coefficient, the friction loss and
// the velocity.

#include "lateral_results.hpp"
#include "pipe_formulas.hpp"
#include "working_values.hpp"

namespace riego {

// The friction factor of a result is solved over 1 to 125; inside the
// diameter search over 0.1 to 1000.
constexpr float friction_x1 = 1.0f, friction_x2 = 125.0f;
constexpr float search_friction_x1 = 0.1f, search_friction_x2 = 1000.0f;

// J* = (Se + fe)/Se F J: the friction gradient lengthened by the connections
// and reduced by the Christiansen coefficient.
float total_unit_loss(const working_values& w, float J);

// di, f, J, J*, hf = J* L and v of the lateral, for its friction factor f.
void pipe_hydraulics(const working_values& w, float di, float f, lateral_results& r);
// What the block shows of the working values: ha, L, i, Se, ql, fe and F.
void copy_lateral_data(const working_values& w, lateral_results& r);

}  // namespace riego
