#include "end_fed.hpp"

#include "arith/numeric.hpp"
#include "hydraulics/multi_outlet.hpp"

namespace riego::laterales {
namespace {

// (m + 1)/(m + 2) = 0.7333 cut to three decimals: ha + 0.733 hf is the inlet
// head of a lateral whose mean emitter head is ha.
constexpr float inlet_share = 0.733f;
static_assert(inlet_share < m_plus_1 / m_plus_2 && m_plus_1 / m_plus_2 - inlet_share < 0.001f);
// The inlet-minus-minimum head of a falling lateral, hf (1 + r + c (-r)^p):
// c = m (m + 1)^(-(m + 1)/m) = 0.35699 and p = (m + 1)/m = 1.5714, rounded.
constexpr float minimum_coefficient = 0.357f;
constexpr float minimum_exponent = 1.57f;

constexpr std::string_view labels[] = {"caso1   ", "caso2   ", "caso3.1 ", "caso3.2 "};

}  // namespace

Regime pressure_regime(float i, float hf, float dz) {
    if (i == 0.0f) return {1, hf};
    if (i > 0.0f) return {2, store(X(hf) + X(dz))};
    // Falling: r = dz/hf < 0, evaluated within the formula and never stored.
    // The pressure profile of a lateral whose flow falls along it with the
    // exponent m keeps its minimum inside while the fall is under (m + 1) hf;
    // beyond that, or where the fitted loss is no longer positive, the inlet is
    // the minimum. Written as dz > -(m + 1) hf, which needs no division when hf
    // is zero.
    if (X(dz) > -X(m_plus_1) * X(hf)) {
        const ext r = X(dz) / X(hf);
        const float loss =
            store(X(hf) * (X(1.0f) + r + X(minimum_coefficient) * power(-r, X(minimum_exponent))));
        if (loss > 0.0f) return {3, loss};
    }
    return {4, 0.0f};
}

float inlet_pressure(const Regime& k, float ha, float hf, float dz) {
    if (k.index == 1) return store(X(ha) + X(inlet_share) * X(hf));
    return store(X(ha) + X(inlet_share) * X(hf) + X(0.5f) * X(dz));
}

std::string_view regime_label(std::int32_t index) { return labels[index - 1]; }

Emitters end_fed_emitters(const WorkingValues& lateral) {
    const std::int32_t n = emitter_count(lateral.L, lateral.Se);
    return {n, store(X(lateral.ql) / X(n)), lateral.ql};
}

LateralResults end_fed_results(const WorkingValues& lateral, const Emitters& emitters, float fe,
                               float di, const PipeHydraulics& pipe) {
    LateralResults r = data_and_pipe_rows(lateral, emitters, fe, di, pipe);
    const float dz = store(X(lateral.i) * X(lateral.L));
    const Regime k = pressure_regime(lateral.i, pipe.hf, dz);
    r.dHl = k.dHl;
    r.hm = inlet_pressure(k, lateral.ha, pipe.hf, dz);
    r.hn = store(X(r.hm) - X(r.dHl));
    r.regime_label = regime_label(k.index);
    return r;
}

}  // namespace riego::laterales
