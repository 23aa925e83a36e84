#include "hydraulics/multi_outlet.hpp"

#include <limits>

#include "arith/numeric.hpp"

namespace riego {
namespace {

// Coefficient C and exponent e of fe = C / di^e, by connection size: fitted
// laws of the equivalent length of the connection against the internal
// diameter (mm) of the lateral.
struct SizeLaw {
    float C;
    float e;
};
constexpr SizeLaw size_laws[] = {
    {23.04f, 1.84f},  // 1: large
    {18.91f, 1.87f},  // 2: standard
    {14.38f, 1.89f},  // 3: small
};

// 1/(m + 1), stored as 0.36363637: the share of the full flow's loss that a
// lateral with infinitely many outlets keeps.
constexpr float one_over_m_plus_1 = 1.0f / m_plus_1;
static_assert(one_over_m_plus_1 == 0.36363637f);
constexpr float m_minus_1 = flow_exponent - 1.0f;  // 0.75

}  // namespace

std::int32_t whole_count(ext quotient) {
    const std::int32_t truncated = truncate_to_int32(quotient);
    const ext rest = quotient - X(truncated);  // exact: within (-1, 1)
    const std::int32_t step = rest > X(0.5f) ? 1 : rest < -X(0.5f) ? -1 : 0;
    const ext nearest = X(truncated) + X(step);
    if (nearest > X(std::numeric_limits<std::int32_t>::max())) return truncated;
    if (absolute_value(quotient - nearest) <= absolute_value(quotient) * X(0x1p-21f)) {
        return truncated + step;
    }
    return truncated;
}

std::int32_t emitter_count(float L, float Se) { return whole_count(X(L) / X(Se)); }

float christiansen_factor(std::int32_t n) {
    // 6 n^2 is exact in the extended type for every 32-bit n; a 32-bit
    // product would wrap above n = 18918 (to zero at n = 65536).
    const ext k = X(6) * X(n) * X(n);
    const float a = store(square_root(X(m_minus_1)) / k);  // sqrt(m - 1) / (6 n^2)
    const float b = store(X(1.0f) / (X(2.0f) * X(n)));     // 1 / (2n)
    return store((X(a) + X(b)) + X(one_over_m_plus_1));
}

bool is_connection_size(std::int32_t size) { return size >= 1 && size <= 3; }

float connection_loss(float di, std::int32_t size) {
    const SizeLaw& law = size_laws[size - 1];
    return store(X(law.C) / power(X(di), X(law.e)));
}

float connection_fe(std::int32_t type, std::int32_t size, float di, float fe) {
    if (type == in_line) return in_line_fe;
    if (type == on_line && is_connection_size(size)) return connection_loss(di, size);
    return fe;
}

float other_losses_factor(float Se, float fe, float F) {
    return store((X(Se) + X(fe)) / X(Se) * X(F));
}

float total_unit_loss(const Outlets& outlets, float J) {
    return store(X(other_losses_factor(outlets.Se, outlets.fe, outlets.F)) * X(J));
}

}  // namespace riego
