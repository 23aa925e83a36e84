#include "tolerances.hpp"

#include "arith/numeric.hpp"

namespace riego::tolerancias {
namespace {

// Emitter variation factor of the uniformity formula: the flow of the least
// watered plants lies 1.27 CV / sqrt(e) below the mean. A statistical
// factor: for normally distributed emitter flows the mean of the lowest
// quarter lies 1.27 standard deviations below the mean (phi(0.674) / 0.25),
// and e emitters per plant divide the deviation by sqrt(e).
constexpr float variation_factor = 1.27f;
// Ratio of the pressure variation admissible in a subunit to the spread
// between the mean and the minimum pressure head: a factor of design
// practice for the pressure profile of a usual subunit, not derived here.
constexpr float subunit_factor = 2.5f;
// Share of the subunit's pressure variation that the laterals may take.
constexpr float lateral_share = 0.5f;

}  // namespace

Tolerances compute_tolerances(const ToleranceData& d) {
    Tolerances t;
    // Minimum flow: CU qa over the correction 1 - 1.27 CV / sqrt(e).
    t.qns = store((X(d.CU) * X(d.qa)) / (X(1.0f) - X(variation_factor) * X(d.CV) / square_root(X(d.e))));
    // Emitter law q = k h^x inverted, h = (q / k)^(1/x), at the minimum flow...
    // Base and exponent can each fault (k = 0, x = 0): the base is evaluated
    // first, so that its fault is the one named (numeric.hpp, settled).
    const ext minimum_base = settled(X(t.qns) / X(d.k));
    const ext exponent = settled(X(1.0f) / X(d.x));
    t.hns = store(power(minimum_base, exponent));
    // ...and at the mean flow, kept unrounded for the pressure variation.
    const ext mean_base = settled(X(d.qa) / X(d.k));
    const ext ha = power(mean_base, exponent);
    t.ha = store(ha);
    const ext dH = X(subunit_factor) * (ha - X(t.hns));
    t.dH = store(dH);
    t.dHl = store(X(lateral_share) * dH);
    return t;
}

}  // namespace riego::tolerancias
