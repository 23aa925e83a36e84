/*
 * Checks how a lateral's emitters are counted and how its friction loss is adjusted for many
 * outlets and for the emitter connections. Counts are compared exactly, and most factors by the
 * bit pattern of the float, so a change in rounding alone fails here. The figures link up: the
 * factor for 100 outlets and one connection loss come back as inputs to the last test.
 */
#include "hydraulics/multi_outlet.hpp"

#include <gtest/gtest.h>

#include <cstdint>

#include "float_bits.hpp"

using namespace riego;

namespace {

TEST(EmitterCount, AWholeNumberOfSpacingsCountsWholeOtherwiseTruncates) {
    struct Case {
        float L, Se;
        std::int32_t n;
    };
    for (const Case c : {
             // 0.3 and 0.4 are stored a little above themselves: the quotients
             // fall just short of the integer meant, within 2^-21 of it
             Case{90.0f, 0.3f, 300}, Case{120.0f, 0.4f, 300}, Case{60.0f, 0.3f, 200},
             Case{100.0f, 1.0f, 100}, Case{100.0f, 0.5f, 200}, Case{0.3f, 0.3f, 1},
             // not whole: truncated
             Case{100.0f, 0.3f, 333}, Case{0.5f, 1.0f, 0}, Case{99.9f, 1.0f, 99}, Case{-10.0f, 3.0f, -3},
             Case{16777215.0f, 1.0f, 16777215},
         }) {
        // Truncation is toward zero: -10 / 3 = -3.33 gives -3, where a floor would give -4.
        EXPECT_EQ(emitter_count(c.L, c.Se), c.n) << c.L << " / " << c.Se;
    }
}

TEST(EmitterCount, TheNearestIntegerOnlyWithinTwoToTheMinus21OfTheQuotient) {
    // 300 (1 - 2^-22) lies inside, 300 (1 - 2^-20) outside; either sign,
    // either side of the integer.
    EXPECT_EQ(whole_count(X(300.0f) - X(300.0f) * X(0x1p-22f)), 300);
    // The margin grows with the quotient. At 300 it is about 0.000143, so a shortfall of 0.000286
    // truncates to 299.
    EXPECT_EQ(whole_count(X(300.0f) - X(300.0f) * X(0x1p-20f)), 299);
    EXPECT_EQ(whole_count(X(-300.0f) + X(300.0f) * X(0x1p-22f)), -300);
    EXPECT_EQ(whole_count(X(300.0f) + X(300.0f) * X(0x1p-22f)), 300);
    EXPECT_EQ(whole_count(X(300.0f) + X(300.0f) * X(0x1p-20f)), 300);
}

// The bit patterns from tests/tools/x87_model.py.
TEST(ChristiansenFactor, Values) {
    // The values follow 1/2.75 + 1/(2n) + sqrt(0.75)/(6 n n). For n = 1 that is 0.36364 + 0.5 +
    // 0.14434 = 1.00797.
    EXPECT_BITS(christiansen_factor(1), 0x3F81054Au);    // 1.0079739
    EXPECT_BITS(christiansen_factor(2), 0x3F26541Au);    // 0.6497208
    EXPECT_BITS(christiansen_factor(10), 0x3ED48555u);   // 0.4150797
    EXPECT_BITS(christiansen_factor(100), 0x3EBCBFCCu);  // 0.3686508
    EXPECT_BITS(christiansen_factor(299), 0x3EBB09F1u);  // 0.3653102
}

TEST(ChristiansenFactor, LargeCountsDoNotWrap) {
    // 6 n n in 32 bits wraps above n = 18918 (to exactly zero at 65536).
    EXPECT_NEAR(christiansen_factor(18918), 0.36366280f, 1e-7);
    EXPECT_NEAR(christiansen_factor(18919), 0.36366280f, 1e-7);
    EXPECT_NEAR(christiansen_factor(65536), 0.363644f, 5e-7);
    // Here 2 n no longer fits in 32 signed bits either; the terms in n vanish and 1/2.75 is left.
    EXPECT_NEAR(christiansen_factor(2147483647), 0.36363637f, 1e-7);
}

TEST(ConnectionLoss, BySize) {
    EXPECT_BITS(connection_loss(12.0f, 1), 0x3E73D4BCu);  // 0.2381162
    EXPECT_BITS(connection_loss(12.0f, 2), 0x3E39BF50u);  // 0.1813939
    EXPECT_BITS(connection_loss(12.0f, 3), 0x3E0666F5u);  // 0.1312521
    EXPECT_BITS(connection_loss(20.0f, 1), 0x3DBE827Fu);  // 0.0930223
    EXPECT_BITS(connection_loss(20.0f, 2), 0x3D8EEBB8u);  // 0.0697855
    EXPECT_BITS(connection_loss(20.0f, 3), 0x3D4CB9C1u);  // 0.0499818
    // Size 2 fits 18.91 di^-1.87, here 0.10592.
    EXPECT_BITS(connection_loss(16.0f, 2), 0x3DD8EDC2u);  // 0.1059222
}

TEST(OtherLossesFactor, Values) {
    // 0.3686508 (1 + 0.23) = 0.4534405.
    EXPECT_BITS(other_losses_factor(1.0f, 0.23f, 0.3686508f), 0x3EE8295Au);       // 0.4534405
    EXPECT_BITS(other_losses_factor(1.0f, 0.1059222f, 0.3686508f), 0x3ED0BDF0u);  // 0.4076991
}

}  // namespace
