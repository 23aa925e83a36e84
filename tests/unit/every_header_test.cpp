// Every header of common/, of the four programs and of the unit tests in one
// translation unit: the list is written by tests/CMakeLists.txt from the
// folders, so a new header joins it by itself. That this file compiles is
// the test; the checks below keep the list and the shared records honest.
#include "every_header.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <string_view>

namespace {

// Both programs' working values begin with the flow and the tolerance the
// solvers read; the third field is the target of the diameter search.
static_assert(offsetof(riego::laterales::WorkingValues, ql) == 0);
static_assert(offsetof(riego::laterales::WorkingValues, tolerance) == sizeof(float));
static_assert(offsetof(riego::laterales::WorkingValues, dHl_adm) == 2 * sizeof(float));
static_assert(offsetof(riego::tuberias::WorkingValues, q) == 0);
static_assert(offsetof(riego::tuberias::WorkingValues, tolerance) == sizeof(float));
static_assert(offsetof(riego::tuberias::WorkingValues, J_adm) == 2 * sizeof(float));

bool listed(std::string_view name) {
    for (const std::string_view h : every_header_name) {
        if (h == name) return true;
    }
    return false;
}

TEST(EveryHeader, TheListHoldsEveryFolder) {
    // end_fed.hpp and pipe.hpp once could not be included together.
    for (const char* name :
         {"common/numeric.hpp", "common/pipe_hydraulics.hpp", "laterales/end_fed.hpp",
          "laterales/working_values.hpp", "tuberias/pipe.hpp", "tolerancias/tolerances.hpp",
          "tests/unit/solver_report.hpp"}) {
        EXPECT_TRUE(listed(name)) << name;
    }
    EXPECT_GE(std::size(every_header_name), 20u);
}

}  // namespace
