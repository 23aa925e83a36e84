/*
 * Builds a subunit from the options and a choice of pipes, solves it, judges the result and writes
 * it out as Spanish text and CSV. A Solution carries the state through all of this: subunit_of
 * fills its geometry and sizes its vectors, and solve has them filled through the views of
 * arrays_of. It then sets boundary_met, and the figures and eu follow when that is true. The texts
 * read the solved Solution, so they come after a successful solve; after a failed one
 * unreachable_line gives the reason. Outlets, sides and emitters count from 0 in the arrays and
 * from 1 in the texts.
 */
#include "report.hpp"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "arith/double_ext.hpp"
#include "arith/numeric.hpp"
#include "console/report_format.hpp"
#include "cpu/floating_point.hpp"
#include "hydraulics/multi_outlet.hpp"

namespace riego::subunidad {

// The result refers to the vectors of s and owns nothing: s must outlive it, and resizing a vector
// afterwards would leave a view dangling. The order of the braces has to match the fields of
// SubunitArrays.
SubunitArrays arrays_of(Solution& s) {
    return {{s.h, s.q, s.stretch}, s.head, s.outlet_flow, s.lateral_flow, s.manifold_flow, s.start};
}

// Lays the sections end to end and cuts them at the last outlet, whatever their stated lengths.
// With an outlet at 50 m as the last and sections of 30, 40 and 10 m, the results are 30, 20 and 0
// m.
double section_length(const Subunit& s, std::int32_t k) {
    const double total = s.geometry.position(s.geometry.m - 1);
    double start = 0;
    for (std::int32_t j = 0; j < k; ++j) start += s.pipe.sections[j].length;
    // The last section runs to the end even when its stated length falls short, so the sections
    // together always cover the manifold.
    const double end = k + 1 == s.pipe.count ? total : std::fmin(total, start + s.pipe.sections[k].length);
    // A section that would begin past the last outlet has its start pulled back to the total, and
    // so gets length 0 instead of a negative one.
    return std::fmax(0.0, end - std::fmin(start, total));
}

double lateral_length(const ProfileLateral& lateral) { return lateral.geometry.position(lateral.geometry.n - 1); }

// D comes in millimetres and is turned into metres before the area is taken: 16 mm over 100 m
// gives about 0.0201 m3.
double pipe_volume(double D, double length) {
    constexpr double pi_d = 3.14159265358979323846;
    const double d = D / 1000.0;
    return pi_d / 4.0 * d * d * length;
}

double inner_volume(const Subunit& s) {
    double v = 0;
    for (std::int32_t side = 0; side < s.sides; ++side) {
        // One lateral stands for its whole side, since every outlet feeds an identical one; hence
        // the factor m.
        v += pipe_volume(s.side[side].pipe.D, lateral_length(s.side[side])) * s.geometry.m;
    }
    for (std::int32_t k = 0; k < s.pipe.count; ++k) v += pipe_volume(s.pipe.sections[k].D, section_length(s, k));
    return v;
}

// Expects o.count to hold a value, as it is dereferenced without a test. Options left out fall
// back here: s0 to Se, s0m to Sm and the second side's slope to that of the first.
Solution subunit_of(const Options& o, const Pipes& pipes) {
    Solution s;
    s.pipes = pipes;
    // fe by the suite's connection rule for the lateral's diameter.
    const float fe = connection_fe(o.connection_type, o.connection_size, static_cast<float>(pipes.lateral_D),
                                   static_cast<float>(o.fe_typed));
    const double s0 = o.s0.value_or(o.Se);
    const ProfilePipe lateral_pipe{pipes.lateral_D, o.eps, static_cast<double>(fe), o.i};
    s.subunit.geometry = {o.outlets, o.Sm, o.s0m.value_or(o.Sm)};
    s.subunit.pipe = pipes.manifold;
    // Roughness and slope come from the options, so they must be set after the manifold is copied,
    // or the copy would overwrite them.
    s.subunit.pipe.eps = o.eps_m;
    s.subunit.pipe.i = o.im;
    s.subunit.side[0] = {{*o.count, o.Se, s0, 0.0}, lateral_pipe, {o.k, o.x}};
    s.subunit.sides = o.pair ? 2 : 1;
    if (o.pair) {
        // The second side differs from the first in its emitter count and slope; diameter,
        // roughness, fe and the emitter's k and x are shared.
        ProfilePipe second = lateral_pipe;
        second.i = o.second_slope.value_or(o.i);
        s.subunit.side[1] = {{o.second_count, o.Se, s0, 0.0}, second, {o.k, o.x}};
    }
    // emitters() depends on the geometry and sides set above, so the arrays can be sized no
    // earlier.
    const auto n = static_cast<std::size_t>(s.subunit.emitters());
    const auto m = static_cast<std::size_t>(o.outlets);
    const std::size_t laterals = m * static_cast<std::size_t>(s.subunit.sides);
    s.h.assign(n, 0.0);
    s.q.assign(n, 0.0);
    s.stretch.assign(n, 0.0);
    s.head.assign(m, 0.0);
    s.outlet_flow.assign(m, 0.0);
    s.manifold_flow.assign(m, 0.0);
    s.lateral_flow.assign(laterals, 0.0);
    s.start.assign(laterals, LateralStart{});
    return s;
}

namespace {

// Every lateral, checked afresh for its outlet's head: where no far-end
// head a double can hold gives it, the water reaches only part of the
// lateral and the arrays hold no state of the model. Then the subunit's
// boundary, to solve_subunit's tolerances (manifold.hpp).
bool boundary_met(const Options& o, Solution& s) {
    const Subunit& u = s.subunit;
    const SubunitArrays a = arrays_of(s);
    for (std::int32_t j = 0; j < u.geometry.m; ++j) {
        for (std::int32_t side = 0; side < u.sides; ++side) {
            const auto offset = static_cast<std::size_t>(lateral_offset(u, j, side));
            const auto n = static_cast<std::size_t>(u.side[side].geometry.n);
            // The emitters of all laterals lie in shared arrays; the offset and n cut out the
            // stretch that belongs to this one.
            const ProfileArrays lateral{a.emitters.h.subspan(offset, n), a.emitters.q.subspan(offset, n),
                                        a.emitters.stretch.subspan(offset, n)};
            const double H = s.head[static_cast<std::size_t>(j)];
            // The riego:: prefix selects the check of a single lateral instead of this function,
            // which has the same name.
            if (!riego::boundary_met(u.side[side], Boundary::inlet_head, H, H, lateral)) {
                // The first lateral that fails ends the check, and its place is kept for
                // unreachable_line.
                s.unmet_outlet = j;
                s.unmet_side = side;
                return false;
            }
        }
    }
    // From here a failure is the subunit's own, and -1 tells unreachable_line so; it also clears a
    // place left by an earlier solve.
    s.unmet_outlet = -1;
    // This tolerance is absolute, in metres, while the one for the mean flow is relative: a
    // request of 4 l/h allows 4e-10 l/h. A NaN fails either comparison and so counts as not met.
    if (o.boundary == Boundary::inlet_head) return std::fabs(s.H0 - o.boundary_value) <= 1e-9;
    double total = 0;
    for (const double q : s.outlet_flow) total += q;
    const double mean = total / static_cast<double>(u.emitters());
    return std::fabs(mean - o.boundary_value) <= 1e-10 * o.boundary_value;
}

}  // namespace

void solve(const Options& o, Solution& s) {
    // The searches for the inlet head and the laterals' heads try heads
    // whose pipes may overflow: such a trial is only one too high, so the
    // doubles compute with their faults held on every platform, where they
    // trap too, and the result is judged below.
    hold_faults();
    // The solver writes through the views into the vectors of s, which must already have the sizes
    // subunit_of gives them.
    s.H0 = solve_subunit(s.subunit, o.boundary, o.boundary_value, arrays_of(s));
    // Heads that run away (more flow than the pipes can pass) overflow: the
    // infinity is caught here, so that every platform ends alike, with
    // status 2.
    bool finite = std::isfinite(s.H0);
    // isfinite rejects NaN as well as infinity, and finite stays false once one value has failed.
    for (std::size_t j = 0; j < s.h.size(); ++j) finite = finite && std::isfinite(s.h[j]) && std::isfinite(s.stretch[j]);
    for (const double v : s.manifold_flow) finite = finite && std::isfinite(v);
    if (!finite) untrapped_fault();
    // Stands after the scan for infinities and before both returns below, so neither path skips
    // it.
    reset_floating_point();
    s.boundary_met = boundary_met(o, s);
    if (!s.boundary_met) {
        s.eu = -INFINITY;  // below any other choice's of a design
        // The figures are left as they were, so the report and the picture must not be written
        // from this solution.
        return;
    }
    s.figures = subunit_figures(s.subunit, arrays_of(s));
    // Reads figures.all, so it has to follow the line that computes the figures.
    s.eu = emission_uniformity(s.figures.all, o.cv, o.plant_emitters);
}

// Meaningful once solve has left boundary_met false: unmet_outlet is also -1 in a fresh or a
// successful solution.
std::string unreachable_line(const Options& o, const Solution& s) {
    if (s.unmet_outlet >= 0) {
        return "no se alcanza la presion de la salida " + std::to_string(s.unmet_outlet + 1) + ", lado " +
               std::to_string(s.unmet_side + 1) + ": las presiones se anulan antes del final del lateral";
    }
    return o.boundary == Boundary::mean_flow ? "no se alcanza el caudal medio pedido en la subunidad"
                                             : "no se alcanza la presion de entrada pedida en la subunidad";
}

namespace {

std::string integer(std::int64_t v) { return std::to_string(v); }

// Right-aligns by adding spaces in front; a value wider than the column is kept whole and pushes
// the row out instead of losing digits.
std::string padded(const std::string& v, std::size_t width) {
    return v.size() < width ? std::string(width - v.size(), ' ') + v : v;
}

std::string where(const EmitterPlace& p) {
    return "salida " + integer(p.outlet + 1) + ", lado " + integer(p.side + 1) + ", emisor " + integer(p.emitter + 1);
}

}  // namespace

std::string pipes_text(const Solution& s) {
    const Subunit& u = s.subunit;
    const Pipes& p = s.pipes;
    // A typed pipe has no catalogue name, and its row then gets an empty note instead of a bare
    // "nominal".
    const auto named = [](const std::string& name) { return name.empty() ? std::string() : "nominal " + name; };
    std::string t = "\nTuberias (diametros interiores)\n";
    t += report_row("Laterales: diametro (mm)", fixed(p.lateral_D, 4), named(p.lateral_name));
    double laid = lateral_length(u.side[0]);
    if (u.sides == 2) laid += lateral_length(u.side[1]);
    t += report_row("Laterales: longitud total (m)", fixed(laid * u.geometry.m, 4));
    // The same k indexes the sections and section_names, which has three places, so count may not
    // exceed 3.
    for (std::int32_t k = 0; k < u.pipe.count; ++k) {
        const std::string label = u.pipe.count == 1 ? "Terciaria" : "Terciaria, tramo " + integer(k + 1);
        t += report_row(label + ": diametro (mm)", fixed(u.pipe.sections[k].D, 4), named(p.section_names[k]));
        t += report_row(label + ": longitud (m)", fixed(section_length(u, k), 4));
    }
    // cost holds either money or cubic metres; priced decides the label and the number of
    // decimals.
    if (p.priced) {
        t += report_row("Coste (precios del catalogo)", fixed(p.cost, 2));
    } else {
        t += report_row("Volumen interior de tuberia (m3)", fixed(p.cost, 4));
    }
    return t;
}

std::string report_text(const Options& o, const Solution& s) {
    const Subunit& u = s.subunit;
    const SubunitFigures& f = s.figures;
    const ProfileFigures& a = f.all;
    std::string t = "SUBUNIDAD DE RIEGO: TERCIARIA Y LATERALES, EMISOR A EMISOR\n\nTerciaria\n";
    t += report_row("Numero de salidas", integer(u.geometry.m));
    t += report_row("Separacion entre salidas (m)", fixed(u.geometry.Sm, 4));
    t += report_row("Entrada a la primera salida (m)", fixed(u.geometry.s0m, 4));
    t += report_row("Rugosidad (mm)", fixed(u.pipe.eps, 4));
    t += report_row("Pendiente (m/m)", fixed(u.pipe.i, 4));
    t += "\nLaterales\n";
    t += report_row("Laterales por salida", integer(u.sides), u.sides == 2 ? "uno a cada lado" : "");
    t += report_row("Numero de emisores", integer(u.side[0].geometry.n));
    if (u.sides == 2) t += report_row("Numero de emisores, segundo lado", integer(u.side[1].geometry.n));
    t += report_row("Separacion entre emisores (m)", fixed(o.Se, 4));
    t += report_row("Entrada al primer emisor (m)", fixed(u.side[0].geometry.s0, 4));
    t += report_row("Rugosidad (mm)", fixed(o.eps, 4));
    t += report_row("Pendiente (m/m)", fixed(u.side[0].pipe.i, 4));
    if (u.sides == 2) t += report_row("Pendiente, segundo lado (m/m)", fixed(u.side[1].pipe.i, 4));
    t += report_row("Tipo de conexion", integer(o.connection_type));
    t += report_row("Longitud equivalente fe (m)", fixed(u.side[0].pipe.fe, 4));
    t += report_row("Emisor q = k h^x: k", fixed(o.k, 4));
    t += report_row("Emisor q = k h^x: x", fixed(o.x, 4));
    t += "\nCondicion\n";
    t += report_row(o.boundary == Boundary::mean_flow ? "Caudal medio (l/h)" : "Presion a la entrada (m)",
                    fixed(o.boundary_value, 4));
    t += "\nResultados\n";
    t += report_row("Presion a la entrada (m)", fixed(s.H0, 4));
    t += report_row("Caudal total (l/h)", fixed(a.total_flow, 3));
    t += report_row("Caudal medio (l/h)", fixed(a.mean_flow, 4));
    t += report_row("Numero de emisores", integer(u.emitters()));
    t += report_row("Presion minima (m)", fixed(a.h_min, 4), where(f.min_at));
    t += report_row("Presion maxima (m)", fixed(a.h_max, 4), where(f.max_at));
    t += uniformity_rows({a.q_min, a.q_max, a.dry, a.qvar, a.cu, s.eu, o.cv, o.plant_emitters, o.target});
    const double spread = a.h_max - a.h_min;
    // With no spread at all the share is left blank, which avoids dividing zero by zero.
    const auto share = [&](double part) { return spread > 0.0 ? percent(part / spread) + " %" : std::string(); };
    t += report_row("Variacion de presion (m)", fixed(spread, 4));
    t += report_row("  en la terciaria, entre salidas (m)", fixed(f.manifold_spread, 4), share(f.manifold_spread));
    // The comma is added under the same condition as the share, so the place never begins with a
    // stray one.
    t += report_row("  en un lateral, la mayor (m)", fixed(f.lateral_spread, 4),
                    share(f.lateral_spread) + (spread > 0.0 ? ", " : "") + "salida " +
                        integer(f.widest_outlet + 1) + ", lado " + integer(f.widest_side + 1));
    t += "\nPresion en cada salida\n";
    t += "  salida       x (m) presion (m)  caudal (l/h)\n";
    for (std::int32_t j = 0; j < u.geometry.m; ++j) {
        // The widths 6, 12, 12 and 14 after two spaces match the heading above; change them
        // together.
        t += "  " + padded(integer(j + 1), 6) + padded(fixed(u.geometry.position(j), 4), 12) +
             padded(fixed(s.head[j], 4), 12) + padded(fixed(s.outlet_flow[j], 3), 14) + "\n";
    }
    t += pipes_text(s);
    return t;
}

std::string table_text(const Options& o, const Solution& s) {
    // perfil's CSV conventions: ; with a decimal comma or , with a point,
    // a header row, CR LF as RFC 4180 has it.
    const char sep = o.separator;
    const Subunit& u = s.subunit;
    std::string t = std::string("salida") + sep + "lado" + sep + "h_entrada" + sep + "caudal" + sep + "h_min" + sep +
                    "h_max" + sep + "qvar\r\n";
    for (std::int32_t j = 0; j < u.geometry.m; ++j) {
        for (std::int32_t side = 0; side < u.sides; ++side) {
            const auto offset = static_cast<std::size_t>(lateral_offset(u, j, side));
            const auto n = static_cast<std::size_t>(u.side[side].geometry.n);
            // Each lateral needs at least one emitter, since the iterators are dereferenced below.
            const auto [hmin, hmax] = std::minmax_element(s.h.begin() + offset, s.h.begin() + offset + n);
            const auto [qmin, qmax] = std::minmax_element(s.q.begin() + offset, s.q.begin() + offset + n);
            // A lateral that emits nothing gets 0 instead of a division by zero. Flows from 3.6 to
            // 4.0 give 0.1, written as 10 because the column is a percentage.
            const double qvar = *qmax > 0.0 ? (*qmax - *qmin) / *qmax : 0.0;
            t += integer(j + 1) + sep + integer(side + 1);
            // Lateral flows are stored outlet by outlet, sides together: with two sides, outlet 2
            // and side 1 (from 0) is entry 5.
            for (const double v : {s.head[j], s.lateral_flow[static_cast<std::size_t>(j) * u.sides + side], *hmin,
                                   *hmax, 100.0 * qvar}) {
                t += sep;
                // csv_number is told the separator because the decimal mark depends on it.
                t += csv_number(v, sep);
            }
            t += "\r\n";
        }
    }
    return t;
}

std::string emitters_text(const Options& o, const Solution& s) {
    const char sep = o.separator;
    const Subunit& u = s.subunit;
    std::string t = std::string("salida") + sep + "lado" + sep + "emisor" + sep + "x" + sep + "z" + sep + "h" + sep +
                    "q" + sep + "caudal_tramo\r\n";
    for (std::int32_t j = 0; j < u.geometry.m; ++j) {
        for (std::int32_t side = 0; side < u.sides; ++side) {
            const ProfileLateral& l = u.side[side];
            const auto offset = static_cast<std::size_t>(lateral_offset(u, j, side));
            for (std::int32_t e = 0; e < l.geometry.n; ++e) {
                const std::size_t k = offset + static_cast<std::size_t>(e);
                const double x = l.geometry.position(e);
                t += integer(j + 1) + sep + integer(side + 1) + sep + integer(e + 1);
                // z is the slope times the distance from the lateral's own inlet, with the slope
                // of its side: 0.02 at 10 m gives 0.2 m. The manifold's slope is not included.
                for (const double v : {x, l.pipe.i * x, s.h[k], s.q[k], s.stretch[k]}) {
                    t += sep;
                    t += csv_number(v, sep);
                }
                t += "\r\n";
            }
        }
    }
    return t;
}

}  // namespace riego::subunidad
