#pragma once
// A lateral computed emitter by emitter, in double precision: the pressure
// head and the flow at every emitter, with friction solved in every stretch.
//
// Geometry. The emitters lie at x_j = s0 + (j - 1) Se, j = 1..n, on ground
// z = i x (i > 0 rising from x = 0). The inlet is at x = a (a = 0: fed from
// the end x = 0). Each stretch of pipe between the inlet or an emitter and
// the next emitter outwards is lengthened by the connection's equivalent
// length fe, and carries the flow of every emitter beyond it.
//
// Friction (Q in l/h, D in mm): Re = 352.64 Q/D, J = 6.37 f Q^2/D^5, with
//   Re < 2000          f = 64/Re (laminar);
//   2000 <= Re <= 4000 Dunlop's interpolation (transition_friction below);
//   Re > 4000          Colebrook-White, 1/sqrt(f) = -2 log10(eps/(3.71 D) +
//                      2.51/(Re sqrt f)), converged to the last bit;
// and a stretch that carries no flow loses nothing.
//
// Emitters: q = k h^x (l/h, m); an emitter with h <= 0 gives nothing.
//
// Arithmetic: plain IEEE doubles with contraction off, and power and log10
// the suite's own, correctly rounded in the extended type and rounded to
// double, so that every platform gets the same bits.
//
// No function here allocates: the caller owns the per-emitter arrays (three
// doubles per emitter), and a backstep over n emitters is O(n).

#include <cstdint>
#include <span>

namespace riego {

struct ProfilePipe {
    double D;    // internal diameter, mm
    double eps;  // absolute roughness, mm
    double fe;   // equivalent length of one emitter connection, m
    double i;    // ground slope, m/m, rising from x = 0 when positive
};

struct EmitterLaw {
    double k;  // q = k h^x, l/h at 1 m
    double x;
};

struct LateralGeometry {
    std::int32_t n;  // emitters
    double Se;       // spacing, m
    double s0;       // x = 0 to the first emitter, m
    double a;        // the inlet, m from x = 0
    double position(std::int32_t j) const { return s0 + static_cast<double>(j) * Se; }  // j from 0
};

struct ProfileLateral {
    LateralGeometry geometry;
    ProfilePipe pipe;
    EmitterLaw law;
};

// 1/sqrt(f) of Colebrook-White for Re (> 0) in the pipe, by Newton's
// iteration from y (the previous stretch's value is a good start), until a
// step changes nothing or the iterates repeat. Returns y.
double colebrook_y(double Re, const ProfilePipe& pipe, double y_start) noexcept;

// Dunlop's interpolation for 2000 <= Re <= 4000: the cubic in R = Re/2000
// through f = 0.032 with the slope of 64/Re at R = 1, and at R = 2 through
// the Swamee-Jain value 0.25/log10(u(4000))^2, u(Re) = eps/(3.7 D) +
// 5.74/Re^0.9, with the Swamee-Jain slope at 4000 in which u is taken at the
// stretch's own Re, as the interpolation is defined and used by the network
// solvers of practice.
double transition_friction(double Re, const ProfilePipe& pipe) noexcept;

// The Darcy friction factor for Re > 0 (see above); y carries Colebrook's
// 1/sqrt(f) from stretch to stretch as its warm start.
double profile_friction(double Re, const ProfilePipe& pipe, double& y) noexcept;

// Per-emitter results, arrays of n owned by the caller.
struct ProfileArrays {
    std::span<double> h;        // pressure head, m
    std::span<double> q;        // emitter flow, l/h
    std::span<double> stretch;  // flow of the stretch on the inlet side of the emitter, l/h
};

// One branch: the emitters first..last (0-based, inclusive) taken outwards
// from the inlet, `step` +1 (towards x_n) or -1 (towards x = 0). From the
// head h_end at the outermost one, back to the inlet: fills the branch's
// part of the arrays and returns the inlet head.
struct Branch {
    std::int32_t first, last, step;
    bool empty() const { return step > 0 ? first > last : first < last; }
};
double backstep(const ProfileLateral& lateral, const Branch& branch, double h_end,
                const ProfileArrays& out) noexcept;

// The two branches of the inlet at a: the emitters with x < a outwards to
// x = 0, and those with x >= a outwards to the far end.
Branch near_branch(const LateralGeometry& g) noexcept;
Branch far_branch(const LateralGeometry& g) noexcept;

// The head at the outermost emitter of a branch that gives the inlet head
// H0, to 1e-9 m at the inlet; fills the branch's arrays.
double solve_branch(const ProfileLateral& lateral, const Branch& branch, double H0,
                    const ProfileArrays& out) noexcept;

// The whole lateral for the inlet head H0, both branches sharing it.
void lateral_for_inlet(const ProfileLateral& lateral, double H0, const ProfileArrays& out) noexcept;

enum class Boundary { mean_flow, inlet_head, far_end_head };

// Solves the lateral for its boundary: the mean emitter flow (l/h), the
// inlet head (m) or the head at the last emitter (m). Fills the arrays and
// returns the inlet head.
double solve_lateral(const ProfileLateral& lateral, Boundary boundary, double value,
                     const ProfileArrays& out) noexcept;

// Whether the arrays that solve_lateral (or lateral_for_inlet, for the
// inlet head H0) filled meet the boundary asked, checked afresh:
//   - every branch, backstepped again from the head at its outermost
//     emitter, reaches H0 to 1e-9 m, the inlet condition's tolerance;
//   - for the mean flow, the emitters' mean is within solve_lateral's own
//     tolerance of it (flow_tolerance below: the search stops there, so a
//     mean outside it is one the search could not reach);
//   - for the inlet head, H0 is it; for the far-end head, the last emitter
//     has it exactly (the far branch starts from it).
// It fails where no far-end head that a double can hold gives the inlet
// head: on a branch with little or no fall, whose heads near the point
// where they vanish fall faster than any power (each emitter's head about
// the power 1/x of the one before it), the smallest positive head at the
// outer end, 2^-1074 m, still backsteps to an inlet head above H0, and
// every smaller one is 0, which backsteps to the bare rise. The water then
// reaches only part of the branch, and the arrays hold no state of the
// model. Rewrites the arrays with the same values, bit for bit; allocates
// nothing.
bool boundary_met(const ProfileLateral& lateral, Boundary boundary, double value, double H0,
                  const ProfileArrays& out) noexcept;

// The tolerance on the mean emitter flow `value` (l/h) of solve_lateral's
// search: 1e-12 of it fed from one end (about 1e-11 m of head at the far
// end), 1e-10 through the nested branch solves of an intermediate feed.
double flow_tolerance(const LateralGeometry& geometry, double value) noexcept;

// What the report shows of a solved lateral.
struct ProfileFigures {
    double total_flow, mean_flow;       // l/h
    std::int32_t j_min, j_max;          // 0-based emitters of the least and greatest head
    double h_min, h_max;                // m
    double q_min, q_max;                // l/h
    double qvar;                        // (q_max - q_min)/q_max
    double cu;                          // Christiansen's 1 - sum|q - mean|/(n mean)
    std::int32_t dry;                   // emitters with h <= 0
};
ProfileFigures profile_figures(const ProfileArrays& out) noexcept;

// The design emission uniformity (1 - 1.27 cv/sqrt(e)) q_min/q_mean.
double emission_uniformity(const ProfileFigures& figures, double cv, double e) noexcept;

// The feed point of the smallest qvar for the boundary, among x = 0, every
// emitter and every point halfway between two emitters (the first of them
// in x when several give the same qvar): a resolution of Se/2, within which
// qvar changes by the loss of half a stretch. Only feed points whose solve
// meets the boundary (boundary_met) compete; when none does, 0. O(n)
// solves of the lateral.
double optimal_feed(ProfileLateral lateral, Boundary boundary, double value,
                    const ProfileArrays& out) noexcept;

}  // namespace riego
