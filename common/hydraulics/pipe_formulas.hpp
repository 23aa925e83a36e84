#pragma once
// The pipe formulas of the suite, for a flow q in l/h and an internal
// diameter di in mm: each folds the unit conversions and the physical
// constants into one number, once, next to its formula.

namespace riego {

// Re = 352.64 q / di: the velocity of q / 3.6e6 m3/s through the section
// pi (di / 1000)^2 / 4, times di / 1000 m, over the kinematic viscosity nu of
// water: 4 / (pi 3600 nu) = 352.64 for nu = 1.0029e-6 m2/s (water near 20 C).
constexpr float reynolds_factor = 352.64f;
// pi as 3.1416, 7.3e-6 above it: the velocity, its one use, comes out
// 2.3e-6 of its value low.
constexpr float pi = 3.1416f;
// J = 6.37 q^2 f / di^5: Darcy-Weisbach J = 8 f Q^2 / (g pi^2 D^5) with Q in
// m3/s (q / 3.6e6) and D in m (di / 1000), so 6.37 folds 8 / (g pi^2)
// = 0.08263 (g = 9.81 m/s2) with 10^15 / 3.6e6^2 = 77.16: 6.3755, cut to 6.37.
constexpr float unit_loss_factor = 6.37f;
constexpr float diameter_exponent = 5.0f;
// v = 1.111 q / (pi di^2): v = 4 Q / (pi D^2) with Q in m3/s (q / 3.6e6) and
// D in m (di / 1000), so 1.111 is 4 / 3.6 = 1.1111 cut to three decimals.
constexpr float velocity_factor = 1.111f;

// Re = q 352.64 / di.
float reynolds_number(float q, float di);
// J = q q f 6.37 / di^5.0 (m/m), with the real exponent 5.0.
float unit_head_loss(float q, float f, float di);
// H = J L (m): the friction loss of a length L (m) at the unit loss J (m/m).
float head_loss(float J, float L);
// v = q 1.111 / (pi di di) (m/s).
float water_velocity(float q, float di);

}  // namespace riego
