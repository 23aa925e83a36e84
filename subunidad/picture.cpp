// subunidad's picture: the manifold's head profile above, the map of the
// emitter heads below (one row per lateral, one cell per emitter, coloured
// by head with its legend in metres), the minimum marked on both. One
// self-contained SVG, its numbers by std::to_chars: the same bytes on every
// platform.
#include <algorithm>
#include <cmath>
#include <string_view>

#include "console/report_format.hpp"
#include "report.hpp"

namespace riego::subunidad {
namespace {

std::string c2(double v) { return fixed(v, 2); }
std::string integer(std::int64_t v) { return std::to_string(v); }

// The map's colours, light to dark for low to high head: eight steps of a
// sequential palette that reads in grey and to the colour-blind.
constexpr std::string_view palette[] = {"#fde725", "#b5de2b", "#6ece58", "#35b779",
                                        "#1f9e89", "#26828e", "#31688e", "#3e4989"};
constexpr std::int32_t colours = 8;

// A map of at most this many cells a side: beyond, a cell covers several
// emitters or laterals and shows the least head among them, so that the
// minimum is never hidden.
constexpr std::int32_t max_cells = 200;

}  // namespace

std::string svg_text(const Options& o, const Solution& s) {
    (void)o;
    const Subunit& u = s.subunit;
    const ManifoldGeometry& g = u.geometry;
    const ProfileFigures& a = s.figures.all;
    std::string t =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"800\" height=\"640\" viewBox=\"0 0 800 640\" "
        "font-family=\"sans-serif\" font-size=\"12\">\n"
        "<title>Subunidad: presi\xC3\xB3n en la terciaria y en cada emisor</title>\n"
        "<rect x=\"0\" y=\"0\" width=\"800\" height=\"640\" fill=\"white\"/>\n"
        "<text x=\"400\" y=\"22\" text-anchor=\"middle\" font-size=\"15\">Subunidad: " +
        integer(g.m) + " salidas, " + integer(u.emitters()) + " emisores, entrada " + fixed(s.H0, 4) + " m</text>\n";

    // The manifold's head, from the inlet to the last outlet, at true distances.
    const double left = 80, right = 720, top = 45, bottom = 225;
    double x0 = 0, x1 = g.position(g.m - 1), xstep = 0;
    if (!(x1 > x0)) x1 = 1.0;
    nice_range(x0, x1, xstep);
    double y0 = s.H0, y1 = s.H0, ystep = 0;
    for (const double h : s.head) {
        y0 = std::fmin(y0, h);
        y1 = std::fmax(y1, h);
    }
    nice_range(y0, y1, ystep);
    const auto sx = [&](double x) { return left + (x - x0) / (x1 - x0) * (right - left); };
    const auto sy = [&](double y) { return bottom - (y - y0) / (y1 - y0) * (bottom - top); };
    t += "<g id=\"ejes\" stroke=\"#999\" stroke-width=\"0.5\">\n";
    for (double x = x0; x <= x1 + 0.5 * xstep; x += xstep) {
        t += "<line x1=\"" + c2(sx(x)) + "\" y1=\"" + c2(top) + "\" x2=\"" + c2(sx(x)) + "\" y2=\"" + c2(bottom) + "\"/>\n";
    }
    for (double y = y0; y <= y1 + 0.5 * ystep; y += ystep) {
        t += "<line x1=\"" + c2(left) + "\" y1=\"" + c2(sy(y)) + "\" x2=\"" + c2(right) + "\" y2=\"" + c2(sy(y)) + "\"/>\n";
    }
    t += "</g>\n<g id=\"rotulos\">\n";
    for (double x = x0; x <= x1 + 0.5 * xstep; x += xstep) {
        t += "<text x=\"" + c2(sx(x)) + "\" y=\"" + c2(bottom + 15) + "\" text-anchor=\"middle\">" +
             fixed(x, decimals_of(xstep)) + "</text>\n";
    }
    for (double y = y0; y <= y1 + 0.5 * ystep; y += ystep) {
        t += "<text x=\"" + c2(left - 6) + "\" y=\"" + c2(sy(y) + 4) + "\" text-anchor=\"end\">" +
             fixed(y, decimals_of(ystep)) + "</text>\n";
    }
    t += "<text x=\"400\" y=\"257\" text-anchor=\"middle\">Distancia a lo largo de la terciaria (m)</text>\n"
         "<text x=\"22\" y=\"135\" text-anchor=\"middle\" transform=\"rotate(-90 22 135)\">"
         "Presi\xC3\xB3n en la terciaria (m)</text>\n</g>\n";
    t += "<rect x=\"" + c2(left) + "\" y=\"" + c2(top) + "\" width=\"" + c2(right - left) + "\" height=\"" +
         c2(bottom - top) + "\" fill=\"none\" stroke=\"black\"/>\n";
    t += "<polyline id=\"terciaria\" fill=\"none\" stroke=\"#1f3f9f\" stroke-width=\"1.5\" points=\"" + c2(sx(0.0)) +
         "," + c2(sy(s.H0));
    for (std::int32_t j = 0; j < g.m; ++j) {
        t += ' ';
        t += c2(sx(g.position(j)));
        t += ',';
        t += c2(sy(s.head[j]));
    }
    t += "\"/>\n";
    const std::int32_t jm = s.figures.min_at.outlet;
    t += "<circle id=\"salida-minima\" cx=\"" + c2(sx(g.position(jm))) + "\" cy=\"" + c2(sy(s.head[jm])) +
         "\" r=\"4\" fill=\"none\" stroke=\"red\" stroke-width=\"1.5\"/>\n";

    // The map: rows of laterals, outlet by outlet (side 1, then side 2),
    // columns of emitters from the manifold outwards.
    const double mleft = 80, mright = 640, mtop = 290, mbottom = 590;
    const std::int32_t laterals = g.m * u.sides;
    const std::int32_t longest = std::max(u.side[0].geometry.n, u.sides == 2 ? u.side[1].geometry.n : 0);
    const std::int32_t per_row = (laterals + max_cells - 1) / max_cells;    // laterals a row covers
    const std::int32_t per_cell = (longest + max_cells - 1) / max_cells;    // emitters a cell covers
    const std::int32_t rows = (laterals + per_row - 1) / per_row;
    const std::int32_t columns = (longest + per_cell - 1) / per_cell;
    const double cw = (mright - mleft) / columns, ch = (mbottom - mtop) / rows;
    const double hspan = a.h_max - a.h_min;
    const auto colour_of = [&](double h) {
        const auto c = hspan > 0.0 ? static_cast<std::int32_t>((h - a.h_min) / hspan * colours) : 0;
        return palette[std::clamp(c, 0, colours - 1)];
    };
    t += "<text x=\"360\" y=\"280\" text-anchor=\"middle\">Presi\xC3\xB3n de cada emisor (m)</text>\n"
         "<g id=\"mapa\" stroke=\"none\">\n";
    for (std::int32_t r = 0; r < rows; ++r) {
        for (std::int32_t c = 0; c < columns; ++c) {
            double least = INFINITY;
            for (std::int32_t l = r * per_row; l < std::min(laterals, (r + 1) * per_row); ++l) {
                const std::int32_t j = l / u.sides, side = l % u.sides;
                const std::int32_t n = u.side[side].geometry.n;
                const auto offset = static_cast<std::size_t>(lateral_offset(u, j, side));
                for (std::int32_t e = c * per_cell; e < std::min(n, (c + 1) * per_cell); ++e) {
                    least = std::fmin(least, s.h[offset + static_cast<std::size_t>(e)]);
                }
            }
            if (least == INFINITY) continue;  // beyond the end of a shorter lateral
            t += "<rect x=\"" + c2(mleft + c * cw) + "\" y=\"" + c2(mtop + r * ch) + "\" width=\"" + c2(cw) +
                 "\" height=\"" + c2(ch) + "\" fill=\"" + std::string(colour_of(least)) + "\"/>\n";
        }
    }
    t += "</g>\n";
    t += "<rect x=\"" + c2(mleft) + "\" y=\"" + c2(mtop) + "\" width=\"" + c2(mright - mleft) + "\" height=\"" +
         c2(mbottom - mtop) + "\" fill=\"none\" stroke=\"black\"/>\n";
    const EmitterPlace& p = s.figures.min_at;
    const std::int32_t min_row = (p.outlet * u.sides + p.side) / per_row, min_col = p.emitter / per_cell;
    t += "<rect id=\"minimo\" x=\"" + c2(mleft + min_col * cw) + "\" y=\"" + c2(mtop + min_row * ch) + "\" width=\"" +
         c2(cw) + "\" height=\"" + c2(ch) + "\" fill=\"none\" stroke=\"red\" stroke-width=\"2\"/>\n";
    t += "<text x=\"360\" y=\"608\" text-anchor=\"middle\">Emisor, desde la terciaria hacia fuera</text>\n"
         "<text x=\"60\" y=\"440\" text-anchor=\"middle\" transform=\"rotate(-90 60 440)\">"
         "Lateral, de la primera salida a la \xC3\xBAltima</text>\n";
    t += "<text x=\"360\" y=\"628\" text-anchor=\"middle\" fill=\"red\">m\xC3\xADnimo " + fixed(a.h_min, 4) +
         " m (salida " + integer(p.outlet + 1) + ", lado " + integer(p.side + 1) + ", emisor " +
         integer(p.emitter + 1) + ")</text>\n";
    // The legend: the heads of each colour, in metres.
    t += "<g id=\"leyenda\">\n<text x=\"655\" y=\"300\">Presi\xC3\xB3n (m)</text>\n";
    for (std::int32_t c = colours - 1; c >= 0; --c) {
        const double lo = a.h_min + hspan * c / colours, hi = a.h_min + hspan * (c + 1) / colours;
        const double y = 310 + (colours - 1 - c) * 22;
        t += "<rect x=\"655\" y=\"" + c2(y) + "\" width=\"16\" height=\"16\" fill=\"" + std::string(palette[c]) +
             "\"/><text x=\"676\" y=\"" + c2(y + 12) + "\">" + fixed(lo, 3) + " a " + fixed(hi, 3) + "</text>\n";
    }
    t += "</g>\n</svg>\n";
    return t;
}

}  // namespace riego::subunidad
