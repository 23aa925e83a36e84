#pragma once
// What perfil computes from its options, and the texts it writes: the
// Spanish report, the per-emitter CSV and the SVG picture. Every number is
// formatted by std::to_chars, exact and the same on every platform.

#include <cstdint>
#include <string>
#include <vector>

#include "hydraulics/lateral_profile.hpp"
#include "options.hpp"

namespace riego::perfil {

// laterales' fitted formulas for the same lateral fed from one end.
struct Fitted {
    float ha, hm, hn, dHl;
    std::int32_t warnings;  // messages its root finders would have paused for
};

struct Solution {
    ProfileLateral lateral;
    double H0 = 0;
    bool boundary_met = false;  // see boundary_met(); when not, nothing else is computed
    std::vector<double> h, q, stretch;  // per emitter
    ProfileFigures figures{};
    double eu = 0;
    Fitted fitted{};
};

ProfileArrays arrays_of(Solution& s);

// The lateral the options describe, its per-emitter arrays made; then
// solved into them. Solving allocates nothing, so that the table mode can
// run it as a guarded calculation (arith/fault_guard.hpp).
Solution prepared(const Options& o);
void solve(const Options& o, Solution& s);

// The line of the refusal when the solve does not meet the boundary.
std::string unreachable_line(Boundary boundary);

std::string report_text(const Options& o, const Solution& s);
std::string csv_text(const Options& o, const Solution& s);
std::string svg_text(const Options& o, const Solution& s);

}  // namespace riego::perfil
