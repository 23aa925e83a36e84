#pragma once
// The block of a lateral's results on the screen. The three calculations
// show the same rows, with three differences: where the diameter stands (a
// datum when typed, the first result when found), the feeding point's
// distance (intermediate feeding only), and what follows the three pressure
// results (the pressure regime for an end-fed lateral, nothing for the
// other).

#include "console/console.hpp"
#include "lateral_results.hpp"

namespace riego::laterales {

enum class LateralBlock { given_diameter, found_diameter, intermediate_feed };

void write_lateral_results(Console& c, const LateralResults& r, LateralBlock kind);

}  // namespace riego::laterales
