#pragma once
// Multi-outlet factors of a lateral with n equally spaced emitters.
//
// The friction loss of the full flow over the whole length is reduced to
// that of the lateral by the Christiansen coefficient F, and every emitter
// connection lengthens its spacing Se by the equivalent length fe, so that
// J* = (Se + fe) / Se * F * J.

#include <cstdint>

namespace riego {

// Connection of the emitter to the lateral, as typed at the connection menu.
enum ConnectionType : std::int32_t { on_line = 1, in_line = 2, microtube = 3 };

// n = trunc(L / Se): the quotient of the stored floats, truncated.
// L = 90, Se = 0.3 gives 299, since 0.3 is stored as 0.300000012.
std::int32_t emitter_count(float L, float Se);

// F = 1/(m + 1) + 1/(2n) + sqrt(m - 1)/(6 n^2) for the flow exponent m = 1.75.
// n = 1: 1.0079739; n = 100: 0.3686508; n = 0 divides by zero.
float christiansen_factor(std::int32_t n);

// fe (m) of an on-line connection of size 1 (large), 2 (standard) or
// 3 (small): C / di^e with di in mm. Only those sizes may be passed.
float connection_loss(float di, std::int32_t size);

bool is_connection_size(std::int32_t size);

// (Se + fe) / Se * F: turns the unit loss J of the full flow into J*.
float other_losses_factor(float Se, float fe, float F);

}  // namespace riego
