// Value-level checks of the lateral formulas that the screens show only rounded.
#include <gtest/gtest.h>

#include <cmath>

#include "digits.hpp"
#include "end_fed.hpp"
#include "intermediate_fed.hpp"
#include "newton.hpp"
#include "solver_report.hpp"

using namespace riego;

namespace {

double feed_point_equation(double y, double r) {
    const double u = 0.37 * r;
    return std::pow(1 - y, 2.75) - std::pow(y, 2.75) + r * (1 - std::pow(u, 0.57)) + std::pow(u, 1.57);
}

TEST(FeedPoint, AFlatLateralIsFedFromItsMiddleAfterOneEvaluation) {
    int evaluations = 0;
    auto residual = [&evaluations](float y, float r) {
        ++evaluations;
        return feed_point_residual(y, r);
    };
    CountingReport report;
    EXPECT_EQ(root_in_interval_fixed(residual, 0.0f, 1.0f, 0.0f, UnitDomain{}, report), 0.5f);
    EXPECT_EQ(evaluations, 1);
}

TEST(FeedPoint, ARisingLateralIsFedBeyondItsMiddle) {
    CountingReport report;
    const float y = root_in_interval_fixed(feed_point_residual, 0.0f, 1.0f, 1.0f, UnitDomain{}, report);
    EXPECT_DIGITS(y, "0.8539");
    EXPECT_EQ(report.out_of_interval_count, 0);
}

TEST(FeedPoint, ARatioWhoseFirstStepLeavesTheLateralIsWarnedOnceAndSolved) {
    // For r between about 1.48 and 4.13 the first Newton step from 0.5 lands beyond 1.
    for (const float r : {1.6f, 2.0f, 3.0f, 4.0f}) {
        CountingReport report;
        const float y = root_in_interval_fixed(feed_point_residual, 0.0f, 1.0f, r, UnitDomain{}, report);
        EXPECT_EQ(report.out_of_interval_count, 1) << r;
        EXPECT_GE(y, 0.0f);
        EXPECT_LE(y, 1.0f);
        EXPECT_LT(std::fabs(feed_point_equation(y, r)), 1e-4) << r;
    }
}

TEST(FeedPoint, WithNoRootInTheLateralTheSearchEndsAtAnEnd) {
    // Above a ratio of about 7.6 the equation is negative all along the lateral.
    CountingReport report;
    const float y = root_in_interval_fixed(feed_point_residual, 0.0f, 1.0f, 8.0f, UnitDomain{}, report);
    EXPECT_LT(feed_point_equation(0.0, 8.0), 0.0);
    EXPECT_EQ(report.out_of_interval_count, 1);
    EXPECT_GE(y, 0.0f);
    EXPECT_NEAR(y, 0.0f, 2e-5f);
}

TEST(PressureRegime, ByTheSlopeAndTheFrictionGradient) {
    const float J_star = 0.03061f, hf = 3.061f;
    struct Case {
        float i;
        int index;
    };
    for (const Case c : {Case{0.0f, 1}, Case{-0.0f, 1}, Case{1e-30f, 2}, Case{-1e-30f, 3}, Case{-0.03f, 3},
                         Case{-J_star, 4}, Case{-0.05f, 4}}) {
        const regime k = pressure_regime(c.i, J_star, hf, c.i * 100.0f);
        EXPECT_EQ(k.index, c.index) << c.i;
    }
    // Falling exactly as fast as the friction gradient: the inlet is the minimum.
    EXPECT_EQ(pressure_regime(-J_star, J_star, hf, -J_star * 100.0f).dHl, 0.0f);
}

TEST(PressureRegime, LabelsShowSevenOfTheirEightCharacters) {
    EXPECT_EQ(regime_label(1), "caso1   ");
    EXPECT_EQ(regime_label(3), "caso3.1 ");
    EXPECT_EQ(regime_label(4).size(), 8u);
}

}  // namespace
