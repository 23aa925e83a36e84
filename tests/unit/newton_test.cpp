#include "solvers/newton.hpp"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>

#include "hydraulics/friction.hpp"
#include "float_bits.hpp"
#include "solver_report.hpp"

using namespace riego;

namespace {

struct AnyDomain {
    bool operator()(float) const { return true; }
};

// The Colebrook residual for the flow Q.
struct Colebrook {
    float Q;
    NewtonStep operator()(float y, float di) const { return colebrook_residual(y, di, Q); }
};

// |g| of the Colebrook-White equation itself, in double, at y = 1/sqrt(f).
double colebrook_error(double y, double di, double Q) {
    const double Re = 352.64 * Q / di;
    return std::fabs(y + 2.0 * std::log10(0.002 / (3.71 * di) + 2.51 * y / Re));
}

TEST(FrictionFactor, TypicalFlowConvergesInSevenEvaluationsWithoutWarning) {
    CountingReport report;
    const RootEstimate root = root_in_interval(Colebrook{1000.0f}, 1.0f, 125.0f, 20.0f, 0.00001f, PositiveDomain{}, report);
    const float y = root.x;
    EXPECT_EQ(root.evaluations, 7);
    EXPECT_EQ(report.out_of_interval_count, 0);
    EXPECT_BITS(y, 0x40C316B9u);  // 6.0965, from tests/tools/x87_model.py
    EXPECT_LT(colebrook_error(y, 20.0, 1000.0), 1e-4);
    EXPECT_BITS(friction_factor(20.0f, 1.0f, 125.0f, 1000.0f, 0.00001f, report), 0x3CDC6832u);  // .0269
}

TEST(FrictionFactor, LowReynoldsNumberWarnsOnceThenConverges) {
    // Re = 40 with the interval 1 to 125: the first step leaves the interval.
    CountingReport report;
    const float y = root_in_interval(Colebrook{40.0f}, 1.0f, 125.0f, 352.64f, 0.00001f, PositiveDomain{}, report).x;
    EXPECT_EQ(report.out_of_interval_count, 1);
    EXPECT_LT(colebrook_error(y, 352.64, 40.0), 1e-4);
}

TEST(FrictionFactor, AStepOutOfTheDomainIsWarnedHalvedAndTheSearchGoesOn) {
    // Re = 10: the first step from 63 lands near -0.39, where the residual has
    // no value; it is warned once, brought back above zero, and the later
    // estimates below 1 are warned as any estimate outside the interval.
    CountingReport report;
    const float y = root_in_interval(Colebrook{10.0f}, 1.0f, 125.0f, 352.64f, 0.00001f, PositiveDomain{}, report).x;
    EXPECT_GE(report.out_of_interval_count, 1);
    EXPECT_EQ(report.newton_limit_count, 0);
    EXPECT_GT(y, 0.0f);
    EXPECT_LT(colebrook_error(y, 352.64, 10.0), 1e-4);
}

TEST(FrictionFactor, VeryLowFlowsFindAFactorInsteadOfFaulting) {
    CountingReport report;
    for (const float Q : {30.0f, 5.0f, 0.5f}) {
        const float f = friction_factor(125.0f, 0.1f, 1000.0f, Q, 0.00001f, report);
        EXPECT_LT(colebrook_error(1.0 / std::sqrt(f), 125.0, Q), 1e-3) << Q;
    }
    EXPECT_GE(report.out_of_interval_count, 3);
}

// A residual g = y - target with unit slope: the first step lands on target.
struct StepTo {
    float target;
    NewtonStep operator()(float y, float) const { return {y - target, 1.0f}; }
};

TEST(RootInInterval, AnEstimateOnAnEndDrawsNoWarningOneBeyondDoes) {
    struct Case {
        float x1, x2, target;
        int warnings;
    };
    // An estimate beyond an end is warned at the step that lands there and
    // again at the zero step that stays there: once per step.
    for (const Case c : {Case{1.0f, 3.0f, 1.0f, 0}, Case{1.0f, 3.0f, 3.0f, 0}, Case{1.0f, 3.0f, 0.99f, 2},
                         Case{1.0f, 3.0f, 3.01f, 2}, Case{3.0f, 1.0f, 1.0f, 0}, Case{3.0f, 1.0f, 0.99f, 2}}) {
        CountingReport report;
        const RootEstimate y = root_in_interval(StepTo{c.target}, c.x1, c.x2, 0.0f, 0.00001f, AnyDomain{}, report);
        EXPECT_EQ(report.out_of_interval_count, c.warnings) << c.x1 << " " << c.x2 << " " << c.target;
        EXPECT_EQ(y.x, c.target);
        EXPECT_EQ(y.evaluations, 2);  // the step, then a zero step at the root
    }
}

TEST(RootInInterval, StartsAtTheMidpointInEitherOrder) {
    for (const auto& [x1, x2] : {std::pair{0.1f, 1000.0f}, std::pair{1000.0f, 0.1f}}) {
        float first = 0.0f;
        auto residual = [&first](float y, float) {
            if (first == 0.0f) first = y;
            return NewtonStep{0.0f, 1.0f};
        };
        CountingReport report;
        root_in_interval(residual, x1, x2, 0.0f, 0.00001f, AnyDomain{}, report);
        EXPECT_EQ(first, 500.05f);
    }
}

TEST(RootInInterval, AStepEqualToTheToleranceDoesNotStop) {
    for (const auto& [first_step, evaluations] : {std::pair{0.00001f, 2}, std::pair{0.0000099f, 1}}) {
        // The first step, then zero steps.
        auto residual = [step = first_step](float y, float) { return NewtonStep{y == 0.5f ? step : 0.0f, 1.0f}; };
        CountingReport report;
        EXPECT_EQ(root_in_interval(residual, 0.0f, 1.0f, 0.0f, 0.00001f, AnyDomain{}, report).evaluations, evaluations)
            << first_step;
    }
}

TEST(RootInInterval, TheLimitIsReportedOnceAfterAThousandEvaluations) {
    auto residual = [](float, float) { return NewtonStep{-1.0f, 1.0f}; };  // one unit up at every step
    CountingReport report;
    const RootEstimate y = root_in_interval(residual, 0.0f, 2.0f, 0.0f, 0.00001f, AnyDomain{}, report);
    EXPECT_EQ(y.evaluations, 1000);
    EXPECT_EQ(report.newton_limit_count, 1);
    EXPECT_EQ(y.x, 1001.0f);
    EXPECT_EQ(report.out_of_interval_count, 999);  // every estimate above 2 is warned
}

TEST(RootInInterval, TheFixedEntryIgnoresTheProgramsTolerance) {
    CountingReport report;
    // A huge program tolerance would stop the first entry after one step.
    const RootEstimate a = root_in_interval(StepTo{0.5f}, 0.0f, 2.0f, 0.0f, 10.0f, AnyDomain{}, report);
    EXPECT_EQ(a.x, 0.5f);
    EXPECT_EQ(a.evaluations, 1);
    const RootEstimate b = root_in_interval_fixed(StepTo{0.5f}, 0.0f, 2.0f, 0.0f, AnyDomain{}, report);
    EXPECT_EQ(b.x, 0.5f);
    EXPECT_EQ(b.evaluations, 2);
}

TEST(RootInInterval, AGuardedSearchStaysInTheUnitDomain) {
    // g = 2 - y has its root outside [0, 1]: the search ends at the end of the domain.
    auto residual = [](float y, float) { return NewtonStep{2.0f - y, -1.0f}; };
    CountingReport report;
    const float y = root_in_interval_fixed(residual, 0.0f, 1.0f, 0.0f, UnitDomain{}, report).x;
    EXPECT_EQ(report.out_of_interval_count, 1);
    EXPECT_LE(y, 1.0f);
    EXPECT_NEAR(y, 1.0f, 2e-5f);
}

}  // namespace

namespace {

// Where arithmetic faults do not trap (as here, and under tools that
// deliver no traps), a residual or a step that is not finite must end the
// search as the fault it is, not be halved for ever.
TEST(RootInInterval, AStepThatIsNotFiniteIsAnArithmeticFault) {
    struct Case {
        const char* name;
        NewtonStep step;
        const char* report;
    };
    const float inf = HUGE_VALF;
    const Case cases[] = {
        {"a zero slope", {1.0f, 0.0f}, "^division por cero\n$"},
        {"an infinite residual", {inf, 1.0f}, "^resultado infinito o indeterminado\n$"},
        {"a residual with no value", {std::nanf(""), 1.0f}, "^resultado infinito o indeterminado\n$"},
        {"an infinite slope", {1.0f, inf}, "^resultado infinito o indeterminado\n$"},
    };
    for (const Case& k : cases) {
        auto residual = [&k](float, float) { return k.step; };
        EXPECT_EXIT(
            {
                std::feclearexcept(FE_ALL_EXCEPT);
                CountingReport report;
                root_in_interval_fixed(residual, 1.0f, 125.0f, 0.0f, PositiveDomain{}, report);
            },
            testing::ExitedWithCode(2), k.report)
            << k.name;
    }
}

}  // namespace
