#include "end_fed.hpp"

#include <cmath>

#include "brent.hpp"
#include "data_entry.hpp"
#include "friction.hpp"
#include "multi_outlet.hpp"
#include "numeric.hpp"

namespace riego {
namespace {

constexpr float pi = 3.1416f;
// J = 6.37 Q^2 f / di^5 (m/m) for Q in l/h and di in mm: Darcy-Weisbach
// 8 f Q^2/(g pi^2 D^5) with the unit conversions folded into 6.37.
constexpr float unit_loss_factor = 6.37f;
// v = 1.111 Q / (pi di^2) (m/s): 4 / 3.6 for Q in l/h and di in mm.
constexpr float velocity_factor = 1.111f;
// The inlet of an end-fed lateral needs the mean emitter head plus 0.733 of
// the friction loss (plus half the height difference on a slope).
constexpr float inlet_share = 0.733f;
// Friction-factor search intervals: for a result, and inside the diameter search.
constexpr float friction_x1 = 1.0f, friction_x2 = 125.0f;
constexpr float search_friction_x1 = 0.1f, search_friction_x2 = 1000.0f;
// The diameter search, mm.
constexpr float diameter_x1 = 1.0f, diameter_x2 = 125.0f;

constexpr std::string_view labels[] = {"caso1   ", "caso2   ", "caso3.1 ", "caso3.2 "};

// The hydraulics shared by both cases, from the friction factor on.
void pipe_hydraulics(const working_values& w, float di, float f, lateral_results& r) {
    r.di = di;
    r.f = f;
    r.J = unit_head_loss(w.ql, f, di);
    r.J_star = store(X(other_losses_factor(w.Se, w.fe, w.F)) * X(r.J));
    r.hf = store(X(r.J_star) * X(w.L));
    r.v = velocity(w.ql, di);
}

// Data rows, the regime, the pressures, and what the block shows of w.
void finish_end_fed(const working_values& w, lateral_results& r) {
    const float dz = store(X(w.i) * X(w.L));
    const regime k = pressure_regime(w.i, r.J_star, r.hf, dz);
    r.dHl = k.dHl;
    r.hm = inlet_pressure(k, w.ha, r.hf, dz);
    r.hn = store(X(r.hm) - X(r.dHl));
    r.regime_label = regime_label(k.index);
    r.ha = w.ha;
    r.L = w.L;
    r.i = w.i;
    r.Se = w.Se;
    r.ql = w.ql;
    r.fe = w.fe;
    r.F = w.F;
}

float reynolds(float Q, float di) { return store(X(Q) * X(reynolds_factor) / X(di)); }

}  // namespace

regime pressure_regime(float i, float J_star, float hf, float dz) {
    if (i == 0.0f) return {1, hf};
    if (i > 0.0f) return {2, store(X(hf) + X(dz))};
    if (std::fabs(i) < J_star) {
        const float r = store(X(dz) / X(hf));  // between -1 and 0
        return {3, store(X(hf) * (X(1.0f) + X(r) + X(0.357f) * power(-X(r), X(1.57f))))};
    }
    return {4, 0.0f};
}

float inlet_pressure(const regime& k, float ha, float hf, float dz) {
    if (k.index == 1) return store(X(ha) + X(inlet_share) * X(hf));
    return store(X(ha) + X(inlet_share) * X(hf) + X(0.5f) * X(dz));
}

std::string_view regime_label(std::int32_t index) { return labels[index - 1]; }

float unit_head_loss(float Q, float f, float di) {
    return store(X(Q) * X(Q) * X(f) * X(unit_loss_factor) / power(X(di), X(5.0f)));
}

float velocity(float Q, float di) { return store(X(Q) * X(velocity_factor) / (X(pi) * X(di) * X(di))); }

void end_fed_case1(Console& c, working_values& w, end_fed_case1_values& own, const PauseMessages& messages) {
    lateral_results& r = own.results;
    w.tolerance = solver_tolerance;
    r.n = emitter_count(w.L, w.Se);
    r.qa = store(X(w.ql) / X(r.n));
    write_record(c, " Diametro(mm) de la tuberia y pendiente?");
    read_free(c, own.di, w.i);
    connection_loss_for_diameter(w, own.di);
    r.Re = reynolds(w.ql, own.di);
    const float f = friction_factor(own.di, friction_x1, friction_x2, w.ql, w.tolerance, messages);
    pipe_hydraulics(w, own.di, f, r);
    finish_end_fed(w, r);
    write_lateral_results(c, r, lateral_block::given_diameter);
}

float lateral_loss_residual(float d, working_values& w, const PauseMessages& messages) {
    const float f = friction_factor(d, search_friction_x1, search_friction_x2, w.ql, w.tolerance, messages);
    const float J = unit_head_loss(w.ql, f, d);
    if (w.connection_type == in_line) w.fe = 0.23f;
    connection_loss_for_diameter(w, d);
    const float J_star = store(X(other_losses_factor(w.Se, w.fe, w.F)) * X(J));
    const float hf = store(X(J_star) * X(w.L));
    const float dz = store(X(w.i) * X(w.L));
    return store(X(w.dHl_adm) - X(pressure_regime(w.i, J_star, hf, dz).dHl));
}

void end_fed_case2(Console& c, working_values& w, end_fed_case2_values& own, const PauseMessages& messages) {
    lateral_results& r = own.results;
    w.tolerance = solver_tolerance;
    r.n = emitter_count(w.L, w.Se);
    r.qa = store(X(w.ql) / X(r.n));
    write_record(c, " Perdida de carga admisible en lateral (m) y pendiente?");
    read_free(c, w.dHl_adm, w.i);
    const auto residual = [&w, &messages](float d) { return lateral_loss_residual(d, w, messages); };
    const float di = zbrent(residual, diameter_x1, diameter_x2, w.tolerance, messages);
    // fe stays as the last trial diameter of the search left it.
    r.Re = reynolds(w.ql, di);
    const float f = friction_factor(di, friction_x1, friction_x2, w.ql, w.tolerance, messages);
    pipe_hydraulics(w, di, f, r);
    finish_end_fed(w, r);
    write_lateral_results(c, r, lateral_block::found_diameter);
}

}  // namespace riego
