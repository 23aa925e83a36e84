#include "solvers/brent.hpp"

#include <gtest/gtest.h>

#include "arith/numeric.hpp"
#include "float_bits.hpp"
#include "solver_report.hpp"

using namespace riego;

namespace {

TEST(Zbrent, SquareRootOfTwoInSevenEvaluations) {
    const auto f = [](float x) { return store(X(x) * X(x) - X(2.0f)); };
    CountingReport report;
    const RootEstimate root = zbrent(f, 1.0f, 2.0f, 0.00001f, report);
    EXPECT_EQ(root.evaluations, 7);
    EXPECT_BITS(root.x, 0x3FB504F1u);  // 1.414213, from tests/tools/x87_model.py
    EXPECT_EQ(report.not_bracketed_count + report.brent_limit_count, 0);
}

TEST(Zbrent, AZeroAtAnEndIsReturnedAtOnce) {
    const auto at_x2 = [](float x) { return store(X(x) - X(2.0f)); };
    CountingReport report;
    const RootEstimate found_at_x2 = zbrent(at_x2, 1.0f, 2.0f, 0.00001f, report);
    EXPECT_EQ(found_at_x2.x, 2.0f);
    EXPECT_EQ(found_at_x2.evaluations, 2);

    const auto at_x1 = [](float x) { return store(X(x) - X(1.0f)); };
    const RootEstimate found_at_x1 = zbrent(at_x1, 1.0f, 2.0f, 0.00001f, report);
    EXPECT_EQ(found_at_x1.x, 1.0f);
    EXPECT_EQ(found_at_x1.evaluations, 2);
    EXPECT_EQ(report.not_bracketed_count, 0);
}

TEST(Zbrent, EndsOfTheSameSignArePausedAndTheSearchGoesOn) {
    // x^2 + 1 has no root: the search closes in on the end with the smaller value.
    const auto f = [](float x) { return store(X(x) * X(x) + X(1.0f)); };
    CountingReport report;
    const float b = zbrent(f, 1.0f, 2.0f, 0.00001f, report).x;
    EXPECT_EQ(report.not_bracketed_count, 1);
    EXPECT_NEAR(b, 1.0f, 0.0001f);
}

TEST(Zbrent, TheLimitIsReportedAfterAHundredIterations) {
    // A step function with its jump at 0 and no tolerance: the bracket shrinks
    // with |b| and never meets the test, so all 102 evaluations are spent.
    const auto f = [](float x) { return x < 0.0f ? -1.0f : 1.0f; };
    CountingReport report;
    const RootEstimate b = zbrent(f, -1.0f, 2.0f, 0.0f, report);
    EXPECT_EQ(b.evaluations, 102);
    EXPECT_EQ(report.brent_limit_count, 1);
    EXPECT_LT(std::fabs(b.x), 1e-20f);
}

}  // namespace
