#pragma once
// Multi-outlet factors of a lateral with n equally spaced emitters.
//
// The friction loss of the full flow over the whole length is reduced to
// that of the lateral by the Christiansen coefficient F, and every emitter
// connection lengthens its spacing Se by the equivalent length fe, so that
// J* = (Se + fe) / Se * F * J.

#include <cstdint>

#include "arith/numeric.hpp"

namespace riego {

// The flow exponent m of the head-loss law J ~ q^m for which the lateral's
// formulas are derived: 1.75, Blasius' law of smooth pipes in turbulent
// flow. The flow of a lateral falls along it, so its loss profile, its mean
// and its minimum pressure are powers of the distance with m + 1 and m + 2.
constexpr float flow_exponent = 1.75f;
constexpr float m_plus_1 = flow_exponent + 1.0f;  // 2.75
constexpr float m_plus_2 = flow_exponent + 2.0f;  // 3.75
static_assert(m_plus_1 == 2.75f && m_plus_2 == 3.75f);

// Connection of the emitter to the lateral, as typed at the connection menu.
enum ConnectionType : std::int32_t { on_line = 1, in_line = 2, microtube = 3 };

// Equivalent length of an in-line emitter connection, m, whatever the diameter.
constexpr float in_line_fe = 0.23f;

// The whole number of outlets a quotient stands for: the integer nearest the
// quotient when it lies within 2^-21 of it, relative to the quotient, and the
// quotient truncated otherwise. Typed decimals are stored in single precision
// (0.3 as 0.300000012), so a length that is a whole number of spacings gives
// a quotient just short of the integer meant: 90 / 0.3 is 299.99998, and the
// lateral has 300 emitters. 2^-21 is a few float roundings of L and Se, far
// below the share of a spacing a real lateral's length can fall short by.
// A quotient outside the 32-bit range is an arithmetic fault.
std::int32_t whole_count(ext quotient);

// n = whole_count(L / Se), of the stored floats: 90 / 0.3 gives 300, 100 /
// 0.3 gives 333.
std::int32_t emitter_count(float L, float Se);

// F = 1/(m + 1) + 1/(2n) + sqrt(m - 1)/(6 n^2) for the flow exponent m = 1.75.
// n = 1: 1.0079739; n = 100: 0.3686508; n = 0 divides by zero.
float christiansen_factor(std::int32_t n);

// fe (m) of an on-line connection of size 1 (large), 2 (standard) or
// 3 (small): C / di^e with di in mm. Only those sizes may be passed.
float connection_loss(float di, std::int32_t size);

bool is_connection_size(std::int32_t size);

// The connection rule, once the diameter di (mm) is known: an in-line
// connection has 0.23 m, an on-line one of size 1 to 3 has
// connection_loss(di, size); every other keeps `fe` (a microtube's typed
// value, or what an unknown type or size left in place).
float connection_fe(std::int32_t type, std::int32_t size, float di, float fe);

// (Se + fe) / Se * F: turns the unit loss J of the full flow into J*.
float other_losses_factor(float Se, float fe, float F);

// What the outlets of a pipe do to its friction loss: the emitter spacing
// Se (m), the equivalent length fe (m) of a connection and the Christiansen
// coefficient F.
struct Outlets {
    float Se;
    float fe;
    float F;
};

// A plain pipe: no connection lengthens it and its whole flow runs its whole
// length, so that J* = J.
inline constexpr Outlets plain_pipe{1.0f, 0.0f, 1.0f};

// J* = other_losses_factor(Se, fe, F) J, the factor stored before it multiplies.
float total_unit_loss(const Outlets& outlets, float J);

}  // namespace riego
