// The subunit's layer: the warm-started root, the manifold's friction by
// sections, a lateral solved at its head (with the head it had before
// reused), and a subunit of one outlet at the inlet, which is perfil's
// lateral alone.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "arith/double_ext.hpp"
#include "hydraulics/manifold.hpp"
#include "solvers/warm_root.hpp"

namespace riego {
namespace {

TEST(WarmRoot, FromAGoodStartFewEvaluationsAndTheLastAtTheRoot) {
    double last = 0;
    std::int32_t calls = 0;
    const auto cube = [&](double x) {
        ++calls;
        last = x;
        return x * x * x + x;
    };
    // x^3 + x = 10 at x = 2: from 1.9 with the slope 3 x^2 + 1 there.
    const WarmRoot r = warm_increasing_root(cube, 1.9, 11.83, 10.0, 1e-13);
    EXPECT_NEAR(r.x, 2.0, 1e-13);
    EXPECT_EQ(r.evaluations, calls);
    EXPECT_LE(r.evaluations, 6);  // Newton, then superlinear secant steps
    EXPECT_EQ(last, r.x);
    // No slope to start with, far from the root: it widens, then brackets.
    calls = 0;
    const WarmRoot far = warm_increasing_root(cube, -50.0, 0.0, 10.0, 1e-12);
    EXPECT_NEAR(far.x, 2.0, 1e-12);
    EXPECT_EQ(last, far.x);
    EXPECT_LT(far.evaluations, 80);
    // With the derivative given, Newton's steps: from 1.9, x = 2 to 1e-13
    // in four evaluations (errors 0.1, 4e-3, 6e-6, 1e-11, then within).
    calls = 0;
    const auto cube_and_slope = [&](double x, double& slope) {
        slope = 3.0 * x * x + 1.0;
        return cube(x);
    };
    const WarmRoot newton = warm_increasing_root(cube_and_slope, 1.9, 0.0, 10.0, 1e-13);
    EXPECT_NEAR(newton.x, 2.0, 1e-13);
    EXPECT_EQ(newton.evaluations, calls);
    EXPECT_LE(newton.evaluations, 5);
    EXPECT_EQ(last, newton.x);
    EXPECT_NEAR(newton.slope, 13.0, 1e-9);  // the derivative at the root, not a secant
}

const ProfileLateral lateral{{100, 0.5, 0.5, 0.0}, {13.6, 0.002, 0.23, 0.0}, {0.6325, 0.5}};

TEST(Manifold, EachPartOfAStretchLosesByItsSection) {
    const ManifoldPipe pipe{{{{40.0, 5.0}, {32.0, 4.0}, {25.0, 0.0}}}, 3, 0.002, 0.0};
    double y = 8.0;
    const auto alone = [&](double D, double length) {
        const ManifoldPipe one{{{{D, 0.0}}}, 1, 0.002, 0.0};
        double y1 = 8.0;
        return manifold_friction(one, 0.0, length, 1500.0, y1);
    };
    // From x = 3 to 12: 2 m of 40 mm, 4 of 32, 3 of 25.
    const double split = manifold_friction(pipe, 3.0, 12.0, 1500.0, y);
    EXPECT_NEAR(split, alone(40.0, 2.0) + alone(32.0, 4.0) + alone(25.0, 3.0), 1e-14);
    EXPECT_EQ(manifold_friction(pipe, 3.0, 12.0, 0.0, y), 0.0);  // no flow, no loss
}

TEST(Manifold, ALateralAtItsHeadIsPerfilsLateralForThatInletHead) {
    std::vector<double> h(100), q(100), Q(100), h2(100), q2(100), Q2(100);
    const ProfileArrays mine{h, q, Q}, perfils{h2, q2, Q2};
    LateralStart start;
    const double flow = lateral_at_head(lateral, 10.5863, mine, start);
    solve_lateral(lateral, Boundary::inlet_head, 10.5863, perfils);
    for (std::size_t j = 0; j < 100; ++j) ASSERT_NEAR(h[j], h2[j], 1e-10) << j;
    EXPECT_NEAR(flow, Q2[0], 1e-9);
    EXPECT_TRUE(start.valid);
    // Warm from there to a nearby head, and back to the same head: the
    // arrays already hold it.
    lateral_at_head(lateral, 10.2443, mine, start);
    solve_lateral(lateral, Boundary::inlet_head, 10.2443, perfils);
    EXPECT_NEAR(h[99], h2[99], 1e-10);
    h[0] = -1.0;  // a mark: a reused solution does not backstep again
    EXPECT_EQ(lateral_at_head(lateral, 10.2443, mine, start), Q[0]);
    EXPECT_EQ(h[0], -1.0);
}

TEST(Manifold, OneOutletAtTheInletIsTheLateralAlone) {
    Subunit s{{1, 0.0, 0.0}, {{{{40.0, 0.0}}}, 1, 0.002, 0.01}, {lateral, lateral}, 1};
    std::vector<double> h(100), q(100), Q(100), head(1), outlet(1), lateral_flow(1), manifold_flow(1);
    std::vector<LateralStart> start(1);
    const SubunitArrays out{{h, q, Q}, head, outlet, lateral_flow, manifold_flow, start};
    const double H0 = solve_subunit(s, Boundary::mean_flow, 2.0, out);
    std::vector<double> h2(100), q2(100), Q2(100);
    const double alone = solve_lateral(lateral, Boundary::mean_flow, 2.0, {h2, q2, Q2});
    EXPECT_NEAR(H0, alone, 1e-9);
    EXPECT_NEAR(outlet[0] / 100.0, 2.0, 1e-10);
    const SubunitFigures f = subunit_figures(s, out);
    EXPECT_EQ(f.min_at.emitter, 99);
    EXPECT_EQ(f.manifold_spread, 0.0);
    EXPECT_NEAR(f.lateral_spread, h[0] - h[99], 1e-15);
}

}  // namespace
}  // namespace riego
