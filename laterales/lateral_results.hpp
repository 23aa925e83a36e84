#pragma once
// The results block of a lateral calculation. The three calculations show
// the same rows, with three differences: where the diameter stands (a datum
// when typed, the first result when found), the feeding point's distance
// (intermediate feeding only), and what follows the three pressure results
// (the pressure regime for an end-fed lateral, nothing for the other).

#include <cstdint>
#include <string_view>

#include "console.hpp"

namespace riego {

struct lateral_results {
    float qa = 0, ha = 0, L = 0, i = 0, Se = 0;
    std::int32_t n = 0;
    float di = 0;
    float x = 0;  // distance of the feeding point, m (intermediate feeding)
    float ql = 0, v = 0, Re = 0, f = 0, J = 0, fe = 0, F = 0, J_star = 0, hf = 0;
    float dHl = 0, hm = 0, hn = 0;
    std::string_view regime_label;  // empty for an intermediate-fed lateral
};

enum class lateral_block { given_diameter, found_diameter, intermediate_feed };

void write_lateral_results(Console& c, const lateral_results& r, lateral_block kind);

}  // namespace riego
