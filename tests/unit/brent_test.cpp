#include "brent.hpp"

#include <gtest/gtest.h>

#include "digits.hpp"
#include "numeric.hpp"
#include "solver_report.hpp"

using namespace riego;

namespace {

template <class F>
struct Counted {
    F f;
    int evaluations = 0;
    float operator()(float x) {
        ++evaluations;
        return f(x);
    }
};
template <class F>
Counted(F) -> Counted<F>;

TEST(Zbrent, SquareRootOfTwoInSevenEvaluations) {
    Counted f{[](float x) { return store(X(x) * X(x) - X(2.0f)); }};
    CountingReport report;
    const float root = zbrent(f, 1.0f, 2.0f, 0.00001f, report);
    EXPECT_EQ(f.evaluations, 7);
    EXPECT_DIGITS(root, "1.414213");
    EXPECT_EQ(report.not_bracketed_count + report.brent_limit_count, 0);
}

TEST(Zbrent, AZeroAtAnEndIsReturnedAtOnce) {
    Counted at_x2{[](float x) { return store(X(x) - X(2.0f)); }};
    CountingReport report;
    EXPECT_EQ(zbrent(at_x2, 1.0f, 2.0f, 0.00001f, report), 2.0f);
    EXPECT_EQ(at_x2.evaluations, 2);

    Counted at_x1{[](float x) { return store(X(x) - X(1.0f)); }};
    EXPECT_EQ(zbrent(at_x1, 1.0f, 2.0f, 0.00001f, report), 1.0f);
    EXPECT_EQ(report.not_bracketed_count, 0);
}

TEST(Zbrent, EndsOfTheSameSignArePausedAndTheSearchGoesOn) {
    // x^2 + 1 has no root: the search closes in on the end with the smaller value.
    Counted f{[](float x) { return store(X(x) * X(x) + X(1.0f)); }};
    CountingReport report;
    const float b = zbrent(f, 1.0f, 2.0f, 0.00001f, report);
    EXPECT_EQ(report.not_bracketed_count, 1);
    EXPECT_NEAR(b, 1.0f, 0.0001f);
}

TEST(Zbrent, TheLimitIsReportedAfterAHundredIterations) {
    // A step function with its jump at 0 and no tolerance: the bracket shrinks
    // with |b| and never meets the test, so all 102 evaluations are spent.
    Counted f{[](float x) { return x < 0.0f ? -1.0f : 1.0f; }};
    CountingReport report;
    const float b = zbrent(f, -1.0f, 2.0f, 0.0f, report);
    EXPECT_EQ(f.evaluations, 102);
    EXPECT_EQ(report.brent_limit_count, 1);
    EXPECT_LT(std::fabs(b), 1e-20f);
}

}  // namespace
