#include "tolerances.hpp"

#include <gtest/gtest.h>

#include <cstdint>

#include "arith/numeric.hpp"
#include "float_bits.hpp"

using namespace riego;
using namespace riego::tolerancias;

namespace {

struct Case {
    const char* what;
    ToleranceData data;  // CU, CV, qa, e, x, k
    std::uint32_t qns, ha, hns, dH, dHl;  // the floats stored, as bit patterns
};

// From the independent model of the arithmetic (tests/tools/x87_model.py):
// 64-bit-mantissa intermediate values, each result rounded to float when
// stored. The values to seven digits, in the order of the fields:
const Case cases[] = {
    // 3.769244 10.07811 8.948853 2.823132 1.411566
    {"design example", {0.9f, 0.05f, 4.0f, 2, 0.5f, 1.26f},
     0x40713B4Au, 0x41213FECu, 0x410F2E80u, 0x4034AE33u, 0x3FB4AE33u},
    // 3.844100 10.07811 9.307827 1.925696 0.9628481
    {"one emitter per plant: correction 1 - 1.27 CV", {0.9f, 0.05f, 4.0f, 1, 0.5f, 1.26f},
     0x407605BDu, 0x41213FECu, 0x4114ECDCu, 0x3FF67D36u, 0x3F767D36u},
    // 3.718048 10.07811 8.707407 3.426746 1.713373
    {"four emitters per plant: correction 1 - 0.635 CV", {0.9f, 0.05f, 4.0f, 4, 0.5f, 1.26f},
     0x406DF47Fu, 0x41213FECu, 0x410B518Au, 0x405B4FCFu, 0x3FDB4FCFu},
    // 3.600000 10.07811 8.163265 4.787101 2.393550
    {"no manufacturing variation: qns = CU qa", {0.9f, 0.0f, 4.0f, 2, 0.5f, 1.26f},
     0x40666666u, 0x41213FECu, 0x41029CBCu, 0x40992FEEu, 0x40192FEEu},
    // 2.221491 9.563205 9.743664 -0.4511481 -0.2255740
    {"non-integer 1/x, qns above qa", {0.92f, 0.07f, 2.2f, 1, 0.52f, 0.68f},
     0x400E2CE7u, 0x411902E3u, 0x411BE60Cu, 0xBEE6FCE1u, 0xBE66FCE1u},
    // 376.9244 10.07811 89488.53 -223696.1 -111848.1
    {"CU typed as a percentage is taken as it stands", {90.0f, 0.05f, 4.0f, 2, 0.5f, 1.26f},
     0x43BC7652u, 0x41213FECu, 0x47AEC844u, 0xC85A7409u, 0xC7DA7409u},
    // -13.33333 10.07811 111.9790 -254.7521 -127.3761
    {"negative correction with an integer 1/x", {0.9f, 1.0f, 4.0f, 1, 0.5f, 1.26f},
     0xC1555556u, 0x41213FECu, 0x42DFF53Au, 0xC37EC08Cu, 0xC2FEC08Cu},
};

TEST(Tolerances, Table) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Tolerances t = compute_tolerances(c.data);
        EXPECT_BITS(t.qns, c.qns);
        EXPECT_BITS(t.ha, c.ha);
        EXPECT_BITS(t.hns, c.hns);
        EXPECT_BITS(t.dH, c.dH);
        EXPECT_BITS(t.dHl, c.dHl);
    }
}

TEST(Tolerances, PressureVariationUsesTheUnroundedMeanHead) {
    const Tolerances t = compute_tolerances({0.9f, 0.05f, 4.0f, 2, 0.5f, 1.26f});
    EXPECT_BITS(t.dH, 0x4034AE33u);  // 2.823132
    // From the stored ha the result would be 5 ulps away.
    EXPECT_BITS(store(X(2.5f) * (X(t.ha) - X(t.hns))), 0x4034AE38u);
}

TEST(Tolerances, FullUniformityLeavesOnlyTheRoundingOfTheMeanHead) {
    // CU = 1, CV = 0: qns = qa and hns = ha; dH is 2.5 times the rounding
    // of (4/1.26)^2 to a float, not zero.
    const Tolerances t = compute_tolerances({1.0f, 0.0f, 4.0f, 1, 0.5f, 1.26f});
    EXPECT_EQ(t.qns, 4.0f);
    EXPECT_EQ(t.hns, t.ha);
    EXPECT_NEAR(t.dH, -1.1443848e-6f, 1e-12f);
    EXPECT_NEAR(t.dHl, -5.721924e-7f, 1e-12f);

    // With k = 1 the mean head (4^2 = 16) is a float and nothing is left.
    const Tolerances exact = compute_tolerances({1.0f, 0.0f, 4.0f, 1, 0.5f, 1.0f});
    EXPECT_EQ(exact.ha, 16.0f);
    EXPECT_EQ(exact.hns, 16.0f);
    EXPECT_EQ(exact.dH, 0.0f);
    EXPECT_EQ(exact.dHl, 0.0f);
}

}  // namespace
