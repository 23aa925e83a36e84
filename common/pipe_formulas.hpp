#pragma once
// The pipe formulas of the suite, for a flow q in l/h and an internal
// diameter di in mm.

#include "friction.hpp"

namespace riego {

// pi to four decimals, the value the velocity has always been computed with.
constexpr float pi = 3.1416f;
// J = 6.37 q^2 f / di^5: Darcy-Weisbach J = 8 f Q^2 / (g pi^2 D^5) with Q in
// m3/s (q / 3.6e6) and D in m (di / 1000), so 6.37 folds 8 / (g pi^2)
// = 0.08263 (g = 9.81 m/s2) with 10^15 / 3.6e6^2 = 77.16: 6.3755, cut to 6.37.
constexpr float unit_loss_factor = 6.37f;
constexpr float diameter_exponent = 5.0f;
// v = 1.111 q / (pi di^2): v = 4 Q / (pi D^2) with Q in m3/s (q / 3.6e6) and
// D in m (di / 1000), so 1.111 is 4 / 3.6 = 1.1111 cut to three decimals.
constexpr float velocity_factor = 1.111f;

// Re = q 352.64 / di (reynolds_factor, friction.hpp).
float reynolds_number(float q, float di);
// J = q q f 6.37 / di^5.0 (m/m), with the real exponent 5.0.
float unit_head_loss(float q, float f, float di);
// v = q 1.111 / (pi di di) (m/s).
float water_velocity(float q, float di);

}  // namespace riego
