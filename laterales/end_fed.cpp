#include "end_fed.hpp"

#include <cmath>

#include "brent.hpp"
#include "data_entry.hpp"
#include "friction.hpp"
#include "lateral_hydraulics.hpp"
#include "multi_outlet.hpp"
#include "numeric.hpp"

namespace riego {
namespace {

// The inlet of an end-fed lateral needs the mean emitter head plus 0.733 of
// the friction loss (plus half the height difference on a slope).
constexpr float inlet_share = 0.733f;
// m + 1 for the flow exponent m = 1.75 of the head-loss law.
constexpr float m_plus_1 = 2.75f;
// The diameter search, mm.
constexpr float diameter_x1 = 1.0f, diameter_x2 = 125.0f;

constexpr std::string_view labels[] = {"caso1   ", "caso2   ", "caso3.1 ", "caso3.2 "};

// Data rows, the regime, the pressures, and what the block shows of w.
void finish_end_fed(const working_values& w, lateral_results& r) {
    const float dz = store(X(w.i) * X(w.L));
    const regime k = pressure_regime(w.i, r.hf, dz);
    r.dHl = k.dHl;
    r.hm = inlet_pressure(k, w.ha, r.hf, dz);
    r.hn = store(X(r.hm) - X(r.dHl));
    r.regime_label = regime_label(k.index);
    copy_lateral_data(w, r);
}

}  // namespace

regime pressure_regime(float i, float hf, float dz) {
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
        const float loss = store(X(hf) * (X(1.0f) + r + X(0.357f) * power(-r, X(1.57f))));
        if (loss > 0.0f) return {3, loss};
    }
    return {4, 0.0f};
}

float inlet_pressure(const regime& k, float ha, float hf, float dz) {
    if (k.index == 1) return store(X(ha) + X(inlet_share) * X(hf));
    return store(X(ha) + X(inlet_share) * X(hf) + X(0.5f) * X(dz));
}

std::string_view regime_label(std::int32_t index) { return labels[index - 1]; }

namespace {

// What both cases do before they ask: the tolerance, the count and the mean emitter flow.
void start_end_fed(working_values& w, lateral_results& r) {
    w.tolerance = solver_tolerance;
    r.n = emitter_count(w.L, w.Se);
    r.qa = store(X(w.ql) / X(r.n));
}

// The hydraulics, the regime and the pressures of the lateral with diameter di.
void end_fed_results(const working_values& w, float di, lateral_results& r, const PauseMessages& messages) {
    r.Re = reynolds_number(w.ql, di);
    const float f = friction_factor(di, friction_x1, friction_x2, w.ql, w.tolerance, messages);
    pipe_hydraulics(w, di, f, r);
    finish_end_fed(w, r);
}

}  // namespace

void end_fed_case1(Console& c, working_values& w, end_fed_case1_values& own, const PauseMessages& messages) {
    lateral_results& r = own.results;
    start_end_fed(w, r);
    write_record(c, " Diametro(mm) de la tuberia y pendiente?");
    read_free(c, own.di, w.i);
    connection_loss_for_diameter(w, own.di);
    end_fed_results(w, own.di, r, messages);
    write_lateral_results(c, r, lateral_block::given_diameter);
}

float lateral_loss_residual(float d, working_values& w, const PauseMessages& messages) {
    const float f = friction_factor(d, search_friction_x1, search_friction_x2, w.ql, w.tolerance, messages);
    const float J = unit_head_loss(w.ql, f, d);
    if (w.connection_type == in_line) w.fe = 0.23f;
    connection_loss_for_diameter(w, d);
    const float J_star = total_unit_loss(w, J);
    const float hf = store(X(J_star) * X(w.L));
    const float dz = store(X(w.i) * X(w.L));
    return store(X(w.dHl_adm) - X(pressure_regime(w.i, hf, dz).dHl));
}

void end_fed_case2(Console& c, working_values& w, end_fed_case2_values& own, const PauseMessages& messages) {
    lateral_results& r = own.results;
    start_end_fed(w, r);
    write_record(c, " Perdida de carga admisible en lateral (m) y pendiente?");
    read_free(c, w.dHl_adm, w.i);
    const auto residual = [&w, &messages](float d) { return lateral_loss_residual(d, w, messages); };
    const float di = zbrent(residual, diameter_x1, diameter_x2, w.tolerance, messages);
    // fe stays as the last trial diameter of the search left it.
    end_fed_results(w, di, r, messages);
    write_lateral_results(c, r, lateral_block::found_diameter);
}

}  // namespace riego
