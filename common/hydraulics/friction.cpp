#include "hydraulics/friction.hpp"

#include "hydraulics/pipe_formulas.hpp"

namespace riego {

NewtonStep colebrook_residual(float y, float di, float Q) {
    return colebrook_residual_at(y, di, reynolds_number(Q, di));
}

NewtonStep colebrook_residual_at(float y, float di, float Re) {
    constexpr float roughness = 0.002f;                 // absolute roughness of plastic pipe, mm
    constexpr float roughness_over_371 = 0.000539084f;  // 0.002 / 3.71
    // The slope first: then fewer x87 registers are live across log_10,
    // which spares the formula stores and reloads around it.
    const float s = store(X(1.0f) + X(5.02f) / (X(Re) * (X(2.51f) * X(y) / X(Re) + X(roughness_over_371) / X(di))));
    const float g = store(X(y) + X(2.0f) * log_10(X(roughness) / (X(3.71f) * X(di)) + X(2.51f) * X(y) / X(Re)));
    return {g, s};
}

}  // namespace riego
