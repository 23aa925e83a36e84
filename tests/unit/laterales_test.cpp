// Value-level checks of the lateral formulas that the screens show only rounded.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "console/fields.hpp"
#include "solvers/newton.hpp"
#include "float_bits.hpp"
#include "end_fed.hpp"
#include "intermediate_fed.hpp"
#include "solver_report.hpp"

using namespace riego;
using namespace riego::laterales;

namespace {

double feed_point_equation(double y, double r) {
    const double u = 0.37 * r;
    return std::pow(1 - y, 2.75) - std::pow(y, 2.75) + r * (1 - std::pow(u, 0.57)) + std::pow(u, 1.57);
}

TEST(FeedPoint, AFlatLateralIsFedFromItsMiddleAfterOneEvaluation) {
    CountingReport report;
    const RootEstimate y = root_in_interval_fixed(feed_point_residual, 0.0f, 1.0f, 0.0f, UnitDomain{}, report);
    EXPECT_EQ(y.x, 0.5f);
    EXPECT_EQ(y.evaluations, 1);
}

TEST(FeedPoint, ARisingLateralIsFedBeyondItsMiddle) {
    CountingReport report;
    const float y = root_in_interval_fixed(feed_point_residual, 0.0f, 1.0f, 1.0f, UnitDomain{}, report).x;
    EXPECT_BITS(y, 0x3F5A9636u);  // .8539, from tests/tools/x87_model.py
    EXPECT_EQ(report.out_of_interval_count, 0);
}

TEST(FeedPoint, ARatioWhoseFirstStepLeavesTheLateralIsWarnedOnceAndSolved) {
    // For r between about 1.48 and 4.13 the first Newton step from 0.5 lands beyond 1.
    for (const float r : {1.6f, 2.0f, 3.0f, 4.0f}) {
        CountingReport report;
        const float y = root_in_interval_fixed(feed_point_residual, 0.0f, 1.0f, r, UnitDomain{}, report).x;
        EXPECT_EQ(report.out_of_interval_count, 1) << r;
        EXPECT_GE(y, 0.0f);
        EXPECT_LE(y, 1.0f);
        EXPECT_LT(std::fabs(feed_point_equation(y, r)), 1e-4) << r;
    }
}

TEST(FeedPoint, WithNoRootInTheLateralTheSearchEndsAtAnEnd) {
    // Above a ratio of about 7.6 the equation is negative all along the lateral.
    CountingReport report;
    const float y = root_in_interval_fixed(feed_point_residual, 0.0f, 1.0f, 8.0f, UnitDomain{}, report).x;
    EXPECT_LT(feed_point_equation(0.0, 8.0), 0.0);
    EXPECT_EQ(report.out_of_interval_count, 1);
    EXPECT_GE(y, 0.0f);
    EXPECT_NEAR(y, 0.0f, 2e-5f);
}

TEST(PressureRegime, ByTheSlopeAndTheFallOverTheFrictionLoss) {
    const float J_star = 0.03061f, hf = 3.061f;
    struct Case {
        float i;
        int index;
    };
    // r = 100 i / hf: the minimum stays inside while r > -2.75 and the fitted
    // loss 1 + r + 0.357 (-r)^1.57 is positive (it is not from r = -2.61 to -2.93).
    for (const Case c : {Case{0.0f, 1}, Case{-0.0f, 1}, Case{1e-30f, 2}, Case{-1e-30f, 3}, Case{-0.03f, 3},
                         Case{-J_star, 3}, Case{-0.05f, 3}, Case{-0.079f, 3}, Case{-0.0815f, 4},
                         Case{-0.1f, 4}, Case{-1.0f, 4}}) {
        const Regime k = pressure_regime(c.i, hf, c.i * 100.0f);
        EXPECT_EQ(k.index, c.index) << c.i;
        EXPECT_EQ(k.index == 4, k.dHl == 0.0f) << c.i;
    }
    // Falling as fast as the friction gradient, r = -1: still 0.357 hf below the inlet.
    EXPECT_BITS(pressure_regime(-J_star, hf, -J_star * 100.0f).dHl, 0x3F8BE01Eu);  // 1.0928
    // Past -2.75 hf the fitted loss would be positive again (0.0235 hf at r = -3.27).
    EXPECT_EQ(pressure_regime(-0.1f, hf, -10.0f).dHl, 0.0f);
    // No friction loss at all: the inlet is the minimum, with no division by zero.
    EXPECT_EQ(pressure_regime(-0.01f, 0.0f, -1.0f).index, 4);
}

TEST(PressureRegime, TheFallingLossHasNoJumpWhereTheSlopeMeetsTheFrictionGradient) {
    // Around r = -1 the loss is 0.357 hf on both sides, not zero on one.
    const float hf = 3.061f;
    const float before = pressure_regime(-0.0306f, hf, -3.0606f).dHl;
    const float after = pressure_regime(-0.0307f, hf, -3.0706f).dHl;
    EXPECT_GT(before, 1.0f);
    EXPECT_LT(std::fabs(before - after), 0.01f);
}

TEST(PressureRegime, LabelsShowInTheirSevenColumnField) {
    const char* const shown[] = {"caso1  ", "caso2  ", "caso3.1", "caso3.2"};
    for (std::int32_t index = 1; index <= 4; ++index) {
        std::string field;
        append_text(field, regime_label(index), 7);
        EXPECT_EQ(field, shown[index - 1]) << index;
    }
}

}  // namespace
