/*
 * Evaluates the formulas in the extended type and rounds each result to float once, on return, so
 * that a chained call starts from a rounded float.
 */
#include "hydraulics/pipe_formulas.hpp"

#include "arith/numeric.hpp"

namespace riego {

float reynolds_number(float q, float di) { return store(X(q) * X(reynolds_factor) / X(di)); }

float unit_head_loss(float q, float f, float di) {
    return store(X(q) * X(q) * X(f) * X(unit_loss_factor) / power(X(di), X(diameter_exponent)));
}

float head_loss(float J, float L) { return store(X(J) * X(L)); }

float water_velocity(float q, float di) { return store(X(q) * X(velocity_factor) / (X(pi) * X(di) * X(di))); }

}  // namespace riego
