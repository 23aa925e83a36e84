#pragma once
// The lateral fed from an intermediate point: the feeding point, and the
// head loss and pressures for a given diameter and slope.

#include "console.hpp"
#include "lateral_results.hpp"
#include "newton.hpp"
#include "solver_messages.hpp"
#include "working_values.hpp"

namespace riego {

struct intermediate_fed_values {
    float di = 0;
    lateral_results results;
};

void intermediate_fed(Console& c, working_values& w, intermediate_fed_values& own, const PauseMessages& messages);

// g(y) = (1 - y)^2.75 - y^2.75 + c(r), c(r) = r (1 - u^0.57) + u^1.57 with
// u = 0.37 r, and its exact derivative; the feeding point y (0..1, from the
// inlet end) is the root. r = dz/hf >= 0.
NewtonStep feed_point_residual(float y, float r);

}  // namespace riego
