/*
 * Head loss as J times L, rounded to float on storing.
 */
#include "pipe.hpp"

namespace riego {

float head_loss(float J, float L) {
    return store(X(J) * X(L));
}

}  // namespace riego
