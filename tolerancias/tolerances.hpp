#pragma once
// Flow and pressure tolerances of an irrigation subunit from its design
// uniformity.
//
// The design uniformity CU fixes how far below the mean flow qa the least
// watered plant may fall: qns = CU qa / (1 - 1.27 CV / sqrt(e)), where the
// manufacturing variation CV of the emitters is softened by the e emitters
// that water each plant. The emitter law q = k h^x, inverted as
// h = (q / k)^(1/x), turns qa and qns into the mean and minimum pressure
// heads ha and hns; the subunit may lose 2.5 times their difference, and
// half of that loss is allowed in the laterals.

#include <cstdint>

namespace riego::tolerancias {

// What the designer types.
struct ToleranceData {
    float CU = 0;          // design uniformity coefficient, as a fraction (0.9 for 90 %)
    float CV = 0;          // manufacturing coefficient of variation of the emitter, as a fraction
    float qa = 0;          // mean emitter flow (l/h)
    std::int32_t e = 0;    // emitters per plant
    float x = 0;           // emitter exponent in q = k h^x
    float k = 0;           // emitter constant in q = k h^x (q in l/h, h in m)
};

// What the program answers.
struct Tolerances {
    float qns = 0;  // minimum emitter flow in the lateral (l/h)
    float ha = 0;   // mean pressure head in the lateral (m)
    float hns = 0;  // minimum pressure head in the lateral (m)
    float dH = 0;   // admissible pressure variation in the subunit (m)
    float dHl = 0;  // admissible pressure variation in the laterals (m)
};

// Each result is rounded to float when stored; dH is formed from ha before
// its rounding, and dHl from dH before its rounding. Nothing is checked:
// e = 0, x = 0, k = 0 or a zero correction divide by zero, e < 0 takes the
// square root of a negative number, and a negative q/k raised to a
// non-integer 1/x is invalid; each such fault traps and ends the program.
Tolerances compute_tolerances(const ToleranceData& d);

}  // namespace riego::tolerancias
