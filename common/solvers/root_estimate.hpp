#pragma once
// What a root finder returns: its estimate and the evaluations of the
// function it spent, so that a caller or a test reads the cost of a search
// instead of counting calls around the function.

#include <cstdint>

namespace riego {

struct RootEstimate {
    float x;                   // the root estimate
    std::int32_t evaluations;  // calls of the function or residual
};

}  // namespace riego
