// Every header of common/, of the four programs and of the unit tests in one
// translation unit: the list is written by tests/CMakeLists.txt from the
// folders, so a new header joins it by itself. That this file compiles is
// the test; the check below keeps the list honest.
#include "every_header.hpp"

#include <gtest/gtest.h>

#include <string_view>

namespace {

bool listed(std::string_view name) {
    for (const std::string_view h : every_header_name) {
        if (h == name) return true;
    }
    return false;
}

TEST(EveryHeader, TheListHoldsEveryFolder) {
    // One header of each folder, end_fed.hpp and pipe.hpp among them, which
    // must stand together in one translation unit.
    for (const char* name :
         {"common/platform/platform.hpp", "common/arith/numeric.hpp", "common/console/console.hpp",
          "common/solvers/brent.hpp", "common/hydraulics/pipe_hydraulics.hpp",
          "common/dialogue/connection_question.hpp", "laterales/end_fed.hpp",
          "laterales/working_values.hpp", "tuberias/pipe.hpp", "tolerancias/tolerances.hpp",
          "tests/unit/solver_report.hpp"}) {
        EXPECT_TRUE(listed(name)) << name;
    }
    EXPECT_GE(std::size(every_header_name), 20u);
}

}  // namespace
