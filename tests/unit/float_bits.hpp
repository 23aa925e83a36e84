#pragma once
// Pins a computed float by its bit pattern: seven digits can hide an ulp,
// which the arithmetic rule exists to prevent. The patterns come from the
// independent model of the arithmetic, tests/tools/x87_model.py, with the
// value's first digits beside them:
//
//     EXPECT_BITS(christiansen_factor(100), 0x3EBCBFCCu);  // 0.3686508
#include <bit>
#include <cstdint>

#define EXPECT_BITS(actual, expected) \
    EXPECT_EQ(std::bit_cast<std::uint32_t>(static_cast<float>(actual)), (expected)) << (actual)
