// The emitter-by-emitter model of the hydraulics layer: the double adapter
// of power and log10, the friction regimes at their joins, the Colebrook
// root to the last bit, and the boundaries each met as the contract says.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "arith/double_ext.hpp"
#include "hydraulics/lateral_profile.hpp"

namespace riego {
namespace {

TEST(DoubleExt, EveryClassOfDoubleGoesThereAndBack) {
    for (const double v : {1.0, -1.0, 0.1, 12.21, 1e300, -3e-300, 0x1p-1074, 0x1.8p-1050, 0.0, -0.0,
                           std::numeric_limits<double>::max()}) {
        const ExtBits b = ext_bits_of_double(v);
        const double back = double_of({b.mantissa, b.sign_exponent, false, ArithmeticFault::invalid_operation});
        EXPECT_EQ(std::bit_cast<std::uint64_t>(back), std::bit_cast<std::uint64_t>(v)) << v;
    }
}

TEST(DoubleExt, RoundsTheLowElevenBitsToNearestEven) {
    // 1 + 2^-53 lies halfway between 1 and 1 + 2^-52: to the even, 1. The
    // next tie, 1 + 3 2^-53, goes up to 1 + 2^-51.
    constexpr std::uint16_t one = 16383;
    const auto value = [](std::uint64_t m) {
        return double_of({m, one, false, ArithmeticFault::invalid_operation});
    };
    const std::uint64_t top = std::uint64_t{1} << 63;
    EXPECT_EQ(value(top | 0x400), 1.0);
    EXPECT_EQ(value(top | 0xC00), 1.0 + 0x1p-51);
    EXPECT_EQ(value(top | 0x401), 1.0 + 0x1p-52);
    EXPECT_EQ(value(top | 0x3FF), 1.0);
    EXPECT_EQ(value(~std::uint64_t{0}), 2.0);  // carries into the exponent
}

TEST(DoubleExt, ExactPowersAndLogarithmsAreExact) {
    EXPECT_EQ(power_double(9.0, 0.5), 3.0);
    EXPECT_EQ(power_double(2.0, -3.0), 0.125);
    EXPECT_EQ(power_double(10.0, 3.0), 1000.0);
    EXPECT_EQ(log10_double(1000.0), 3.0);
    EXPECT_EQ(log10_double(0.5), -0.30102999566398119521);  // correctly rounded
}

constexpr ProfilePipe pipe136{13.6, 0.002, 0.23, 0.0};

TEST(Friction, TheTransitionJoinsTheLaminarAndTheSwameeJainValues) {
    EXPECT_DOUBLE_EQ(transition_friction(2000.0, pipe136), 64.0 / 2000.0);
    const double u = 0.002 / (3.7 * 13.6) + 5.74 / std::pow(4000.0, 0.9);
    EXPECT_NEAR(transition_friction(4000.0, pipe136), 0.25 / (std::log10(u) * std::log10(u)), 1e-15);
    // Falls from 2000, as the laminar law, then rises to the turbulent value.
    EXPECT_LT(transition_friction(2100.0, pipe136), 0.032);
    EXPECT_GT(transition_friction(3900.0, pipe136), transition_friction(3000.0, pipe136));
}

TEST(Friction, ColebrookIsSolvedToTheLastBitFromAnyStart) {
    for (const double Re : {4001.0, 10372.0, 1e5, 1e7}) {
        const double y = colebrook_y(Re, pipe136, 8.0);
        const double A = 0.002 / (3.71 * 13.6);
        const double g = y + 2.0 * std::log10(A + 2.51 * y / Re);
        EXPECT_LE(std::fabs(g), 8 * std::numeric_limits<double>::epsilon() * y) << Re;
        for (const double start : {2.0, 30.0}) {
            EXPECT_LE(std::fabs(colebrook_y(Re, pipe136, start) - y), 2 * std::numeric_limits<double>::epsilon() * y)
                << Re << " from " << start;
        }
    }
}

struct Arrays {
    std::vector<double> h, q, stretch;
    explicit Arrays(std::int32_t n) : h(n), q(n), stretch(n) {}
    ProfileArrays view() { return {h, q, stretch}; }
};

ProfileLateral lateral(std::int32_t n, double i, double a = 0.0) {
    return {{n, 1.0, 1.0, a}, {13.6, 0.002, 0.23, i}, {1.265, 0.5}};
}

TEST(Profile, EachBoundaryIsMet) {
    const ProfileLateral l = lateral(100, 0.01);
    Arrays out(100);
    solve_lateral(l, Boundary::mean_flow, 4.0, out.view());
    EXPECT_NEAR(profile_figures(out.view()).mean_flow, 4.0, 4e-12);
    const double H0 = solve_lateral(l, Boundary::inlet_head, 12.0, out.view());
    EXPECT_EQ(H0, 12.0);
    EXPECT_NEAR(backstep(l, far_branch(l.geometry), out.h[99], out.view()), 12.0, 1e-9);
    const double H1 = solve_lateral(l, Boundary::far_end_head, 7.5, out.view());
    EXPECT_EQ(out.h[99], 7.5);
    EXPECT_GT(H1, 7.5 + 0.01 * 100.0);  // the rise and the losses
}

TEST(Profile, EveryEmitterOnDryGroundGivesNothing) {
    // A far-end head of -1 m on a rising lateral: no emitter has pressure, no
    // stretch carries flow, and the inlet is the far head less the rise.
    const ProfileLateral l = lateral(50, 0.02);
    Arrays out(50);
    const double H0 = solve_lateral(l, Boundary::far_end_head, -1.0, out.view());
    EXPECT_NEAR(H0, -1.0 + 0.02 * 50.0, 1e-12);
    const ProfileFigures f = profile_figures(out.view());
    EXPECT_EQ(f.dry, 50);
    EXPECT_EQ(f.total_flow, 0.0);
}

TEST(Profile, AFlatLateralFedAtItsMiddleIsSymmetric) {
    // 20 emitters at 1..20 m fed at 10.5 m: the two branches are mirrors.
    const ProfileLateral l = lateral(20, 0.0, 10.5);
    Arrays out(20);
    solve_lateral(l, Boundary::inlet_head, 10.0, out.view());
    for (int j = 0; j < 10; ++j) EXPECT_NEAR(out.h[j], out.h[19 - j], 2e-11) << j;
    EXPECT_EQ(near_branch(l.geometry).first, 9);
    EXPECT_EQ(far_branch(l.geometry).first, 10);
}

TEST(Profile, TheStretchFlowIsTheSumBeyondIt) {
    const ProfileLateral l = lateral(30, -0.01);
    Arrays out(30);
    solve_lateral(l, Boundary::mean_flow, 4.0, out.view());
    double beyond = 0.0;
    for (int j = 29; j >= 0; --j) {
        beyond += out.q[j];
        EXPECT_DOUBLE_EQ(out.stretch[j], beyond) << j;
    }
}

// Laterals where the boundary's search meets emitters running dry, steep
// falls, a laminar tail and an exponent of 1: the mean flow to 1e-10 of it,
// and the inlet head of each branch to 1e-9 m. (A search that bracketed by
// widening steps overflowed on the first; on the second, a start carried
// across the dry emitters took Colebrook's iteration out of its domain.)
TEST(Profile, TheBoundaryIsMetWhereEmittersRunDry) {
    struct Case {
        std::int32_t n;
        double Se, D, k, x, i, a, mean;
    };
    const Case cases[] = {
        {400, 0.3, 10.2, 0.7, 1.0, 0.0, 30.79, 2.2},
        {200, 0.5, 8.0, 1.265, 0.48, 0.004, 0.0, 1.0},    // fed from the end, the far 21 dry
        {300, 1.0, 13.6, 1.265, 0.5, -0.03, 150.5, 4.0},  // fed in the middle of a steep fall
        {120, 1.0, 16.0, 0.5, 0.55, 0.04, 80.0, 0.3},     // rising, 54 emitters dry
    };
    for (const Case& c : cases) {
        const ProfileLateral l{{c.n, c.Se, c.Se, c.a}, {c.D, 0.002, 0.23, c.i}, {c.k, c.x}};
        Arrays out(c.n);
        const double H0 = solve_lateral(l, Boundary::mean_flow, c.mean, out.view());
        EXPECT_NEAR(profile_figures(out.view()).mean_flow, c.mean, 1e-10 * c.mean)
            << c.n << " " << c.a;
        for (const Branch& b : {near_branch(l.geometry), far_branch(l.geometry)}) {
            if (b.empty()) continue;
            Arrays again(c.n);
            EXPECT_NEAR(backstep(l, b, out.h[b.last], again.view()), H0, 1e-9) << c.n << " " << c.a;
        }
        EXPECT_TRUE(boundary_met(l, Boundary::mean_flow, c.mean, H0, out.view())) << c.n << " " << c.a;
    }
}

// Flat laterals of 0.3 m spacing on 13.6 mm, q = 1.1 h^0.55: near where the
// heads vanish each is about the power 1/0.55 of the one before, so that
// 1000 emitters from 2^-1074 m at the far end need 8.513 m at the inlet
// (and 300 emitters 0.00746 m, 150 0.00031 m). Below such a head no far-end
// head a double holds gives the boundary, and boundary_met says so; just
// above it the search reaches a far-end head near 1e-304 m.
TEST(Profile, ABoundaryNoFarEndHeadGivesIsNotMet) {
    struct Case {
        double a;
        Boundary boundary;
        double value;
        bool met;
    };
    const Case cases[] = {
        {0.0, Boundary::inlet_head, 0.5, false},
        {0.0, Boundary::inlet_head, 8.52, true},
        {0.0, Boundary::mean_flow, 0.6, false},    // the 8.513 m inlet gives a mean of 0.647 l/h
        {0.0, Boundary::mean_flow, 0.7, true},
        {15.0, Boundary::mean_flow, 0.5, false},   // the far branch, 950 emitters
        {15.0, Boundary::mean_flow, 2.0, true},
        {285.0, Boundary::far_end_head, 3.0, false},  // the near branch, 950 emitters
        {285.0, Boundary::far_end_head, 30.0, true},
    };
    for (const Case& c : cases) {
        const ProfileLateral l{{1000, 0.3, 0.3, c.a}, {13.6, 0.002, 0.23, 0.0}, {1.1, 0.55}};
        Arrays out(1000);
        const double H0 = solve_lateral(l, c.boundary, c.value, out.view());
        EXPECT_EQ(boundary_met(l, c.boundary, c.value, H0, out.view()), c.met) << c.a << " " << c.value;
    }
}

// A far-end head near the least doubles, as the boundary's search tries
// where heads vanish: with x = 1 the flows are as small, and 64/Re would
// overflow; the laminar loss, linear in Q, leaves every head finite.
TEST(Profile, AFlowNearTheLeastDoublesLosesWithoutOverflow) {
    const ProfileLateral l{{40, 1.0, 1.0, 0.0}, {16.0, 0.002, 0.23, 0.0}, {0.5, 1.0}};
    Arrays out(40);
    for (const double h_end : {1e-310, 0x1p-1074, 1e-300}) {
        const double H0 = solve_lateral(l, Boundary::far_end_head, h_end, out.view());
        EXPECT_TRUE(std::isfinite(H0)) << h_end;
        EXPECT_GE(H0, h_end);
        EXPECT_LT(H0, 1e-290);
        EXPECT_TRUE(boundary_met(l, Boundary::far_end_head, h_end, H0, out.view())) << h_end;
    }
}

// Fed from an end, 300 emitters cannot take 0.005 m at the inlet; fed
// between, the branches of about 150 can: the optimal feed is one of those,
// not an end whose solve left every emitter dry (a qvar of 0).
TEST(Profile, TheOptimalFeedIsOneThatMeetsTheBoundary) {
    ProfileLateral l{{300, 0.3, 0.3, 0.0}, {13.6, 0.002, 0.23, 0.0}, {1.1, 0.55}};
    Arrays out(300);
    const double H0 = solve_lateral(l, Boundary::inlet_head, 0.005, out.view());
    EXPECT_FALSE(boundary_met(l, Boundary::inlet_head, 0.005, H0, out.view()));
    l.geometry.a = optimal_feed(l, Boundary::inlet_head, 0.005, out.view());
    EXPECT_GT(l.geometry.a, 0.3);
    EXPECT_LT(l.geometry.a, 90.0);
    const double H1 = solve_lateral(l, Boundary::inlet_head, 0.005, out.view());
    EXPECT_TRUE(boundary_met(l, Boundary::inlet_head, 0.005, H1, out.view()));
    EXPECT_EQ(profile_figures(out.view()).dry, 0);
}

}  // namespace
}  // namespace riego
