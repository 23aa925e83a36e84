/*
 * Turns checked options into a solved lateral, then into the report, CSV and SVG texts. prepared()
 * lays out the lateral and sizes its arrays, solve() fills the same Solution with heads, flows and
 * figures, and the three text functions read it without changing it. They expect a Solution whose
 * boundary_met is true, since solve() returns early otherwise and leaves the figures at zero.
 * Emitters are counted from zero inside and from one in what is printed.
 */
#include "report.hpp"

#include <charconv>
#include <cmath>
#include <string_view>

#include "arith/double_ext.hpp"
#include "console/report_format.hpp"
#include "cpu/floating_point.hpp"
#include "hydraulics/friction.hpp"
#include "hydraulics/multi_outlet.hpp"
#include "laterales/end_fed.hpp"
#include "laterales/lateral_results.hpp"
#include "laterales/working_values.hpp"

namespace riego::perfil {
namespace {

// laterales' root finders would pause at these; perfil counts them and says so.
struct CountedMessages {
    // One tally for the four messages; it ends up in Fitted::warnings, and the report mentions it
    // when it is above zero.
    std::int32_t count = 0;
    void out_of_interval(float, float) { ++count; }
    void newton_limit() { ++count; }
    void not_bracketed() { ++count; }
    void brent_limit() { ++count; }
};

// The fitted pressures of laterales, case 1 (the typed diameter), for the
// lateral of n emitters at spacing Se over L = n Se, with the mean emitter
// flow qa and its head ha from the emitter law.
Fitted fitted_pressures(const Options& o, const Solution& s) {
    using namespace laterales;
    const std::int32_t n = s.lateral.geometry.n;
    const double qa = s.figures.mean_flow;
    WorkingValues w;
    w.tolerance = solver_tolerance;
    w.Se = static_cast<float>(o.Se);
    // The length comes from the spacing already narrowed to float, not from the double in the
    // options, so that L and Se agree with each other as laterales holds them. The flow below is
    // built in the same way from the narrowed mean.
    w.L = store(X(n) * X(w.Se));
    w.ql = store(X(n) * X(static_cast<float>(qa)));
    w.connection_type = o.connection_type;
    w.connection_size = o.connection_size;
    w.fe = static_cast<float>(o.fe_typed);
    w.F = christiansen_factor(n);
    // The emitter law q = k h^x turned round: h = (q / k)^(1 / x). With k = 2, x = 0.5 and a mean
    // flow of 6 l/h, ha is 3^2 = 9 m. solve() calls this for a mean flow above zero.
    w.ha = static_cast<float>(power_double(qa / o.k, 1.0 / o.x));
    w.i = static_cast<float>(o.i);
    const Emitters emitters{n, static_cast<float>(qa), w.ql};
    CountedMessages messages;
    const LateralResults r = end_fed_pressures(w, emitters, static_cast<float>(o.D), messages);
    // Filled by position, in the order Fitted declares its fields. The first four are all floats,
    // so a changed order would still compile and would put heads under the wrong labels.
    return {w.ha, r.hm, r.hn, r.dHl, messages.count};
}

}  // namespace

// Gives the solver the three arrays of s to fill; solve() reads the results back from s itself.
// The order h, q, stretch is that of the positional initialiser.
ProfileArrays arrays_of(Solution& s) { return {s.h, s.q, s.stretch}; }

// o.count must hold a value by now, as it is read without a test. When s0 is not given it takes
// the spacing Se, so the n emitters span n Se, the length the fitted formulas assume.
Solution prepared(const Options& o) {
    Solution s;
    const std::int32_t n = *o.count;
    const double s0 = o.s0.value_or(o.Se);
    // fe by the suite's connection rule for the typed diameter.
    const float fe = connection_fe(o.connection_type, o.connection_size, static_cast<float>(o.D),
                                   static_cast<float>(o.fe_typed));
    // The feeding point is the typed one for Feed::at and 0 otherwise. For Feed::optimal that 0 is
    // provisional: solve() replaces it before the heads are computed.
    s.lateral = {{n, o.Se, s0, o.feed == Feed::at ? o.feed_at : 0.0},
                 {o.D, o.eps, static_cast<double>(fe), o.i},
                 {o.k, o.x}};
    // The arrays get their final size here because solve() writes into them without allocating. n
    // must not be negative: the cast would turn it into an enormous size.
    s.h.assign(static_cast<std::size_t>(n), 0.0);
    s.q.assign(static_cast<std::size_t>(n), 0.0);
    s.stretch.assign(static_cast<std::size_t>(n), 0.0);
    return s;
}

// Expects s as prepared(o) returned it, for the same o. The order is fixed: feeding point, heads,
// overflow check, boundary check, and then the figures that the uniformity and the fitted
// pressures are taken from.
void solve(const Options& o, Solution& s) {
    // The boundary's search tries far-end heads whose laterals may overflow
    // (heads that run away backstepping to the inlet): such a trial is only
    // one too high, on every platform, so the doubles compute with their
    // faults held, where they trap too, and the result is judged below.
    // The fitted pressures afterwards have the program's own fault mode.
    hold_faults();
    // The feeding point has to be settled first, because solve_lateral() below works on the
    // geometry that holds it. The solve then fills the arrays for the point found.
    if (o.feed == Feed::optimal) {
        s.lateral.geometry.a = optimal_feed(s.lateral, o.boundary, o.boundary_value, arrays_of(s));
    }
    s.H0 = solve_lateral(s.lateral, o.boundary, o.boundary_value, arrays_of(s));
    // A lateral whose heads run away (the flow of too many emitters for the
    // pipe) overflows: the infinity is caught here, with the faults held, so
    // that every platform ends alike, with status 2.
    bool finite = std::isfinite(s.H0);
    // The flag can go from true to false but not back, so one infinity or NaN at any emitter is
    // enough to reject the whole solution.
    for (std::size_t j = 0; j < s.h.size(); ++j) {
        finite = finite && std::isfinite(s.h[j]) && std::isfinite(s.stretch[j]);
    }
    if (!finite) untrapped_fault();
    // Ends the stretch begun by hold_faults(). Work whose overflow is to be tolerated belongs
    // above this line, and the finite check must stay above it too.
    reset_floating_point();
    s.boundary_met = boundary_met(s.lateral, o.boundary, o.boundary_value, s.H0, arrays_of(s));
    // Leaves figures, eu and fitted at their zeros; the caller has to look at boundary_met before
    // using them.
    if (!s.boundary_met) return;
    s.figures = profile_figures(arrays_of(s));
    s.eu = emission_uniformity(s.figures, o.cv, o.plant_emitters);
    // With no flow there is no mean head to compare, so fitted stays zero. report_text() tests the
    // same condition before printing it; the two tests must change together.
    if (s.figures.mean_flow > 0.0) s.fitted = fitted_pressures(o, s);
}

std::string unreachable_line(Boundary boundary) {
    // No far-end head a double can hold gives the boundary: the heads vanish
    // part of the way along (boundary_met in lateral_profile.hpp).
    const std::string_view what = boundary == Boundary::mean_flow    ? "el caudal medio pedido"
                                  : boundary == Boundary::inlet_head ? "la presion de entrada pedida"
                                                                     : "la presion final pedida";
    return "no se alcanza " + std::string(what) +
           ": las presiones se anulan antes del final del lateral";
}

namespace {

std::string integer(std::int64_t v) { return std::to_string(v); }

// The far-end label doubles as the default, so a value outside the enumeration still gets a label.
std::string_view boundary_label(Boundary b) {
    switch (b) {
        case Boundary::mean_flow: return "Caudal medio (l/h)";
        case Boundary::inlet_head: return "Presion a la entrada (m)";
        case Boundary::far_end_head:
        default: return "Presion en el ultimo emisor (m)";
    }
}

std::string where(const Solution& s, std::int32_t j) {
    return "emisor " + integer(j + 1) + ", x = " + fixed(s.lateral.geometry.position(j), 2) + " m";
}

// A three-column row of the fitted-against-exact table.
std::string compare(std::string_view label, double fitted, double exact) {
    // The label is padded to 28 characters and each of the three columns to 12. "hn, minima (m)"
    // with its indent takes 16, so 12 spaces follow. The heading typed in report_text() relies on
    // these widths. They count bytes, so an accented UTF-8 label would end up short.
    std::string line = "  " + std::string(label);
    const auto column = [&](const std::string& v) {
        // A number of 12 characters or more is written whole: it pushes the row to the right
        // rather than losing digits.
        if (v.size() < 12) line.append(12 - v.size(), ' ');
        line += v;
    };
    if (line.size() < 28) line.append(28 - line.size(), ' ');
    column(fixed(fitted, 3));
    column(fixed(exact, 3));
    // The difference is taken before rounding, so it may not match the two printed columns: 1.0004
    // against 0.9996 shows 1.000, 1.000 and 0.001.
    column(fixed(fitted - exact, 3));
    return line + "\n";
}

}  // namespace

std::string report_text(const Options& o, const Solution& s) {
    const LateralGeometry& g = s.lateral.geometry;
    const ProfileFigures& f = s.figures;
    std::string t = "PERFIL DEL LATERAL, EMISOR A EMISOR\n\nDatos\n";
    t += report_row("Numero de emisores", integer(g.n));
    t += report_row("Separacion entre emisores (m)", fixed(g.Se, 4));
    t += report_row("Entrada al primer emisor (m)", fixed(g.s0, 4));
    t += report_row("Diametro interior (mm)", fixed(o.D, 4));
    t += report_row("Rugosidad (mm)", fixed(o.eps, 4));
    t += report_row("Pendiente (m/m)", fixed(o.i, 4));
    t += report_row("Tipo de conexion", integer(o.connection_type));
    // The fe shown is the one the connection rule gave in prepared(), which may differ from the
    // typed one.
    t += report_row("Longitud equivalente fe (m)", fixed(s.lateral.pipe.fe, 4));
    t += report_row("Emisor q = k h^x: k", fixed(o.k, 4));
    t += report_row("Emisor q = k h^x: x", fixed(o.x, 4));
    if (o.feed == Feed::end) {
        t += report_row("Alimentacion", "extremo");
    } else {
        t += report_row("Alimentacion (m desde x = 0)", fixed(g.a, 4), o.feed == Feed::optimal ? "optima" : "");
    }
    t += report_row(boundary_label(o.boundary), fixed(o.boundary_value, 4));
    t += "\nResultados\n";
    t += report_row("Presion a la entrada (m)", fixed(s.H0, 4));
    t += report_row("Caudal total (l/h)", fixed(f.total_flow, 3));
    t += report_row("Caudal medio (l/h)", fixed(f.mean_flow, 4));
    t += report_row("Presion minima (m)", fixed(f.h_min, 4), where(s, f.j_min));
    t += report_row("Presion maxima (m)", fixed(f.h_max, 4), where(s, f.j_max));
    t += uniformity_rows({f.q_min, f.q_max, f.dry, f.qvar, f.cu, s.eu, o.cv, o.plant_emitters, o.target});
    if (s.figures.mean_flow > 0.0) {
        t += "\nFormulas ajustadas de laterales (ha = " + fixed(s.fitted.ha, 4) +
             " m, presion del caudal medio;\nlateral alimentado por un extremo, L = n Se)\n";
        t += "                               laterales      exacto  diferencia\n";
        // This is the inlet head of the lateral as it was really fed, whatever the feed; the note
        // added below warns the reader when that is not the end.
        const double h_end_fed_inlet = s.H0;
        t += compare("hm, entrada (m)", s.fitted.hm, h_end_fed_inlet);
        t += compare("hn, minima (m)", s.fitted.hn, f.h_min);
        // The exact loss is the inlet head less the lowest emitter head: 12.5 m and 10.2 m give
        // 2.3 m.
        t += compare("dHl (m)", s.fitted.dHl, s.H0 - f.h_min);
        if (o.feed != Feed::end) t += "  (el exacto, con la alimentacion de arriba)\n";
        if (s.fitted.warnings > 0) {
            t += "  aviso: laterales se detendria " + integer(s.fitted.warnings) +
                 " vez o veces en su busqueda de f\n";
        }
    }
    return t;
}

std::string csv_text(const Options& o, const Solution& s) {
    // The Spanish spreadsheet convention (; and a decimal comma) or the
    // English one (, and a point); a header row, CR LF as RFC 4180 has it.
    const auto number = [&](double v) { return csv_number(v, o.separator); };
    // The same character separates the fields and tells csv_number() which decimal mark to use.
    // Choosing them apart could let a decimal comma split a number into two fields.
    const char sep = o.separator;
    std::string t = std::string("emisor") + sep + "x" + sep + "z" + sep + "h" + sep + "q" + sep + "caudal_tramo\r\n";
    const LateralGeometry& g = s.lateral.geometry;
    for (std::int32_t j = 0; j < g.n; ++j) {
        const double x = g.position(j);
        t += integer(j + 1);
        // The order must follow the header row above. The second value is the ground level, slope
        // times distance: 0.02 at 50 m gives 1 m.
        for (const double v : {x, s.lateral.pipe.i * x, s.h[j], s.q[j], s.stretch[j]}) {
            t += sep;
            t += number(v);
        }
        t += "\r\n";
    }
    return t;
}

namespace {

// The picture's frame, in SVG units: the plot area and its scales.
struct Frame {
    static constexpr double left = 80, right = 720, top = 50, bottom = 430;
    // The ends of the three scales in data units; heads and flows share the height but not the
    // scale. The two ends of a pair must differ, since the functions below divide by their
    // distance.
    double x0, x1, y0, y1, q0, q1;
    double sx(double x) const { return left + (x - x0) / (x1 - x0) * (right - left); }
    // SVG's y grows downwards, so the value is subtracted from the bottom edge. On a scale from 0
    // to 20, a head of 5 falls at 430 - 0.25 * 380 = 335.
    double sy(double y) const { return bottom - (y - y0) / (y1 - y0) * (bottom - top); }
    double sq(double q) const { return bottom - (q - q0) / (q1 - q0) * (bottom - top); }
};

std::string c2(double v) { return fixed(v, 2); }

}  // namespace

std::string svg_text(const Options& o, const Solution& s) {
    (void)o;
    const LateralGeometry& g = s.lateral.geometry;
    const ProfileFigures& f = s.figures;
    const double x_last = g.position(g.n - 1);
    const double z_last = s.lateral.pipe.i * x_last;
    Frame fr{};
    // The scale reaches left of zero when the feeding point does. If the last emitter is not
    // beyond x = 0, a width of 1 m keeps sx() from dividing by zero.
    fr.x0 = std::fmin(0.0, g.a);
    fr.x1 = x_last > 0.0 ? x_last : 1.0;
    double xstep = 0;
    // Settles the ends of the scale and its step, so it has to run before sx() is used. The step
    // must come back above zero, or the tick loops would not end.
    nice_range(fr.x0, fr.x1, xstep);
    // Heads and ground share this scale, with zero always on it: a lowest head of 8 m over ground
    // falling to -1.5 m starts it from -1.5. The inlet head is added to the upper end because
    // h_max covers the emitters alone.
    fr.y0 = std::fmin(std::fmin(f.h_min, 0.0), std::fmin(0.0, z_last));
    fr.y1 = std::fmax(std::fmax(f.h_max, s.H0), std::fmax(0.0, z_last));
    double ystep = 0;
    nice_range(fr.y0, fr.y1, ystep);
    // Zero is not forced into the flow scale, so that small differences between emitters remain
    // visible.
    fr.q0 = f.q_min;
    fr.q1 = f.q_max;
    double qstep = 0;
    nice_range(fr.q0, fr.q1, qstep);

    // Accented letters are written as their UTF-8 bytes, to match the encoding declared in the
    // first line. A hex escape swallows any hex digits after it, so a text going on with a letter
    // from a to f would need the literal split there.
    std::string t =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"800\" height=\"500\" viewBox=\"0 0 800 500\" "
        "font-family=\"sans-serif\" font-size=\"12\">\n"
        "<title>Perfil del lateral: presi\xC3\xB3n y caudal de cada emisor</title>\n"
        "<rect x=\"0\" y=\"0\" width=\"800\" height=\"500\" fill=\"white\"/>\n"
        "<text x=\"400\" y=\"25\" text-anchor=\"middle\" font-size=\"15\">Perfil del lateral: " +
        integer(g.n) + " emisores, entrada " + fixed(s.H0, 4) + " m</text>\n";
    // The grid and the ticks of the three scales.
    t += "<g id=\"ejes\" stroke=\"#999\" stroke-width=\"0.5\">\n";
    // The half step keeps the last tick despite rounding: 0.1 added three times slightly exceeds
    // 0.3, yet is below the limit of 0.35, while the next one, 0.4, is not.
    for (double x = fr.x0; x <= fr.x1 + 0.5 * xstep; x += xstep) {
        t += "<line x1=\"" + c2(fr.sx(x)) + "\" y1=\"" + c2(Frame::top) + "\" x2=\"" + c2(fr.sx(x)) +
             "\" y2=\"" + c2(Frame::bottom) + "\"/>\n";
    }
    for (double y = fr.y0; y <= fr.y1 + 0.5 * ystep; y += ystep) {
        t += "<line x1=\"" + c2(Frame::left) + "\" y1=\"" + c2(fr.sy(y)) + "\" x2=\"" + c2(Frame::right) +
             "\" y2=\"" + c2(fr.sy(y)) + "\"/>\n";
    }
    t += "</g>\n<g id=\"rotulos\">\n";
    // The ticks are walked again for the labels because text inside the grid's group would inherit
    // its grey stroke.
    for (double x = fr.x0; x <= fr.x1 + 0.5 * xstep; x += xstep) {
        t += "<text x=\"" + c2(fr.sx(x)) + "\" y=\"" + c2(Frame::bottom + 16) + "\" text-anchor=\"middle\">" +
             fixed(x, decimals_of(xstep)) + "</text>\n";
    }
    for (double y = fr.y0; y <= fr.y1 + 0.5 * ystep; y += ystep) {
        t += "<text x=\"" + c2(Frame::left - 6) + "\" y=\"" + c2(fr.sy(y) + 4) + "\" text-anchor=\"end\">" +
             fixed(y, decimals_of(ystep)) + "</text>\n";
    }
    // The flow labels have their own step and no grid lines, so they need not line up with the
    // horizontal lines, which belong to the left scale.
    for (double q = fr.q0; q <= fr.q1 + 0.5 * qstep; q += qstep) {
        t += "<text x=\"" + c2(Frame::right + 6) + "\" y=\"" + c2(fr.sq(q) + 4) + "\" fill=\"#1f6f3f\">" +
             fixed(q, decimals_of(qstep)) + "</text>\n";
    }
    t += "<text x=\"400\" y=\"470\" text-anchor=\"middle\">Distancia desde x = 0 (m)</text>\n"
         "<text x=\"22\" y=\"240\" text-anchor=\"middle\" transform=\"rotate(-90 22 240)\">"
         "Presi\xC3\xB3n y cota del terreno (m)</text>\n"
         "<text x=\"782\" y=\"240\" text-anchor=\"middle\" fill=\"#1f6f3f\" transform=\"rotate(90 782 240)\">"
         "Caudal del emisor (l/h)</text>\n</g>\n";
    // Drawn after the grid, since SVG paints in document order and the border should cover the
    // ends of the lines.
    t += "<rect x=\"" + c2(Frame::left) + "\" y=\"" + c2(Frame::top) + "\" width=\"" +
         c2(Frame::right - Frame::left) + "\" height=\"" + c2(Frame::bottom - Frame::top) +
         "\" fill=\"none\" stroke=\"black\"/>\n";
    // The ground, z = i x, from x = 0 to the last emitter.
    t += "<line id=\"terreno\" x1=\"" + c2(fr.sx(0.0)) + "\" y1=\"" + c2(fr.sy(0.0)) + "\" x2=\"" +
         c2(fr.sx(x_last)) + "\" y2=\"" + c2(fr.sy(z_last)) +
         "\" stroke=\"#8b5a2b\" stroke-width=\"1.5\" stroke-dasharray=\"6 3\"/>\n";
    // y_of must return a height in SVG units, already scaled, whereas the distance is scaled here.
    const auto polyline = [&](std::string_view id, std::string_view colour, auto&& y_of) {
        std::string p = "<polyline id=\"" + std::string(id) + "\" fill=\"none\" stroke=\"" + std::string(colour) +
                        "\" stroke-width=\"1.5\" points=\"";
        for (std::int32_t j = 0; j < g.n; ++j) {
            if (j > 0) p += ' ';
            p += c2(fr.sx(g.position(j))) + "," + c2(y_of(j));
        }
        return p + "\"/>\n";
    };
    // Pressure goes through the left scale and flow through the right one. The legend repeats
    // these colours by hand, so a change here has to be made there as well.
    t += polyline("presion", "#1f3f9f", [&](std::int32_t j) { return fr.sy(s.h[j]); });
    t += polyline("caudal", "#1f6f3f", [&](std::int32_t j) { return fr.sq(s.q[j]); });
    // The inlet and the minimum.
    t += "<circle id=\"entrada\" cx=\"" + c2(fr.sx(g.a)) + "\" cy=\"" + c2(fr.sy(s.H0)) +
         "\" r=\"3\" fill=\"#1f3f9f\"/>\n";
    const double xm = g.position(f.j_min);
    t += "<circle id=\"minimo\" cx=\"" + c2(fr.sx(xm)) + "\" cy=\"" + c2(fr.sy(f.h_min)) +
         "\" r=\"4\" fill=\"none\" stroke=\"red\" stroke-width=\"1.5\"/>\n";
    t += "<text x=\"" + c2(fr.sx(xm)) + "\" y=\"" + c2(fr.sy(f.h_min) + 18) +
         "\" text-anchor=\"middle\" fill=\"red\">m\xC3\xADnimo " + fixed(f.h_min, 4) + " m (emisor " +
         integer(f.j_min + 1) + ")</text>\n";
    // The legend.
    t += "<g id=\"leyenda\">\n"
         "<line x1=\"100\" y1=\"65\" x2=\"125\" y2=\"65\" stroke=\"#1f3f9f\" stroke-width=\"1.5\"/>"
         "<text x=\"130\" y=\"69\">Presi\xC3\xB3n (m)</text>\n"
         "<line x1=\"100\" y1=\"82\" x2=\"125\" y2=\"82\" stroke=\"#8b5a2b\" stroke-width=\"1.5\" "
         "stroke-dasharray=\"6 3\"/><text x=\"130\" y=\"86\">Terreno (m)</text>\n"
         "<line x1=\"100\" y1=\"99\" x2=\"125\" y2=\"99\" stroke=\"#1f6f3f\" stroke-width=\"1.5\"/>"
         "<text x=\"130\" y=\"103\">Caudal del emisor (l/h)</text>\n</g>\n</svg>\n";
    return t;
}

}  // namespace riego::perfil
