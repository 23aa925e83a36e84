/*
 * Computes one irrigation subunit per table row by treating the row as a command line. The filled
 * cells become arguments for the option parser, so a row goes through the same parsing as typed
 * options. A design row then runs the catalogue search, while any other row solves the typed pipes
 * under the fault guard. Both ways end in one Solution, whose boundary must be met before its
 * figures are written. Columns are known by position alone, so the name lists, the example and the
 * result indices must stay in step. Throughout, an empty string means success and any other text
 * is the row's error.
 */
#include "table_rows.hpp"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "console/report_format.hpp"
#include "design.hpp"
#include "options.hpp"
#include "report.hpp"
#include "table/row_guard.hpp"

namespace riego::subunidad {
namespace {

// The options of a subunit, in the order of the manual; `disenar`, a flag,
// is 1 or 0 (or empty); `catalogo` a path from the current folder.
constexpr std::string_view inputs[] = {
    "terciaria-salidas", "terciaria-separacion", "terciaria-primero", "terciaria-diametro", "terciaria-tramos",
    "terciaria-pendiente", "terciaria-rugosidad", "longitud", "numero-emisores", "separacion",
    "primero", "diametro", "rugosidad", "pendiente", "conexion",
    "tamano", "fe", "k", "x", "caudal-nominal",
    "presion-nominal", "a-ambos-lados", "caudal-medio", "presion-entrada", "cv",
    "emisores-planta", "uniformidad", "disenar", "catalogo", "tramos-max"};
// Matched to inputs by position; an empty string leaves that option out. Here disenar is empty, so
// the example solves its typed diameters, 40 and 13.6, and its 0.9 for uniformidad only feeds the
// margen column.
constexpr std::string_view example[] = {"20", "1", "0.5", "40", "", "0.01", "", "", "100", "0.5",
                                        "0.5", "13.6", "", "", "", "", "", "0.6325", "0.5", "",
                                        "", "", "2", "", "0.05", "", "0.9", "", "", ""};
static_assert(std::size(example) == std::size(inputs));
// Zero-based position of the one column that turns into a bare flag instead of --name=value. A
// column inserted before it shifts it, and the assertion below then stops the build.
constexpr std::size_t design_column = 27;
static_assert(inputs[design_column] == "disenar");

// Each enumerator is the index of its column in results, so both lists need the same order. The
// assertion after them compares only the count: two swapped names would still compile and put
// values under the wrong heading. The three columns of each tramo must stay adjacent, as
// write_results steps through them by threes.
enum Result : std::size_t {
    h0, caudal_total, caudal_medio, n, h_min, salida_h_min, lado_h_min, emisor_h_min, h_max, salida_h_max,
    lado_h_max, emisor_h_max, q_min, q_max, secos, qvar, cu, eu, margen, dh, dh_terciaria, parte_terciaria,
    dh_lateral, parte_lateral, salida_dh_lateral, lado_dh_lateral, diametro_laterales, nominal_laterales,
    diametro_tramo1, nominal_tramo1, longitud_tramo1, diametro_tramo2, nominal_tramo2, longitud_tramo2,
    diametro_tramo3, nominal_tramo3, longitud_tramo3, coste, volumen
};
constexpr std::string_view results[] = {
    "h0", "caudal_total", "caudal_medio", "n", "h_min", "salida_h_min", "lado_h_min", "emisor_h_min", "h_max",
    "salida_h_max", "lado_h_max", "emisor_h_max", "q_min", "q_max", "secos", "qvar", "cu", "eu", "margen", "dh",
    "dh_terciaria", "parte_terciaria", "dh_lateral", "parte_lateral", "salida_dh_lateral", "lado_dh_lateral",
    "diametro_laterales", "nominal_laterales", "diametro_tramo1", "nominal_tramo1", "longitud_tramo1",
    "diametro_tramo2", "nominal_tramo2", "longitud_tramo2", "diametro_tramo3", "nominal_tramo3",
    "longitud_tramo3", "coste", "volumen"};
static_assert(std::size(results) == volumen + 1);

std::string row_error(std::string line) { return option_refusal_as_row_error(std::move(line), "subunidad"); }

// The catalogue of a design row, as the program reads its file: "" or the
// row's error.
std::string read_catalogue_of(const Options& o, Catalogue& c) {
    if (o.catalogue_path.empty()) {
        c = builtin_catalogue();
        return {};
    }
    // A directory can open as a stream on some systems, so it is asked about separately; with the
    // error code, a failed query does not throw.
    std::error_code ec;
    std::ifstream in(o.catalogue_path, std::ios::binary);
    if (!in || std::filesystem::is_directory(o.catalogue_path, ec)) return "no se pudo leer " + o.catalogue_path;
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) return "no se pudo leer " + o.catalogue_path;
    const std::string error = read_catalogue(text.str(), c);
    return error.empty() ? error : "catalogo " + o.catalogue_path + ", " + error;
}

void write_results(const Options& o, const Solution& s, RowResults& out) {
    const Subunit& u = s.subunit;
    const SubunitFigures& f = s.figures;
    const ProfileFigures& a = f.all;
    out.real(h0, s.H0);
    out.real(caudal_total, a.total_flow);
    out.real(caudal_medio, a.mean_flow);
    out.integer(n, u.emitters());
    out.real(h_min, a.h_min);
    // Outlets, sides and emitters count from 0 inside and from 1 in the table: outlet 0 is written
    // as 1.
    out.integer(salida_h_min, f.min_at.outlet + 1);
    out.integer(lado_h_min, f.min_at.side + 1);
    out.integer(emisor_h_min, f.min_at.emitter + 1);
    out.real(h_max, a.h_max);
    out.integer(salida_h_max, f.max_at.outlet + 1);
    out.integer(lado_h_max, f.max_at.side + 1);
    out.integer(emisor_h_max, f.max_at.emitter + 1);
    out.real(q_min, a.q_min);
    out.real(q_max, a.q_max);
    out.integer(secos, a.dry);
    // In per cent, as the report has them.
    out.real(qvar, 100.0 * a.qvar);
    out.real(cu, 100.0 * a.cu);
    out.real(eu, 100.0 * s.eu);
    // In percentage points: an EU of 0.92 against a target of 0.90 gives about 2. It is negative
    // when typed pipes fall short, which is no error here; without a target nothing is written.
    if (o.target) out.real(margen, 100.0 * (s.eu - *o.target));
    const double spread = a.h_max - a.h_min;
    out.real(dh, spread);
    out.real(dh_terciaria, f.manifold_spread);
    out.real(dh_lateral, f.lateral_spread);
    // With equal heads everywhere the spread is 0 and the shares would divide by it, so their
    // columns get no value.
    if (spread > 0.0) {
        out.real(parte_terciaria, 100.0 * (f.manifold_spread / spread));
        out.real(parte_lateral, 100.0 * (f.lateral_spread / spread));
    }
    out.integer(salida_dh_lateral, f.widest_outlet + 1);
    out.integer(lado_dh_lateral, f.widest_side + 1);
    const Pipes& p = s.pipes;
    out.real(diametro_laterales, p.lateral_D);
    out.text(nominal_laterales, p.lateral_name);
    for (std::int32_t k = 0; k < u.pipe.count; ++k) {
        // The first column of section k's triple: k = 1 gives 28 + 3 = 31, diametro_tramo2,
        // followed by its name at 32 and its length at 33. Sections beyond the count are not
        // written.
        const auto column = static_cast<std::size_t>(diametro_tramo1 + 3 * k);
        out.real(column, u.pipe.sections[k].D);
        out.text(column + 1, p.section_names[k]);
        out.real(column + 2, section_length(u, k));
    }
    // One figure, two possible columns: a price goes to coste, a volume in m3 to volumen, and the
    // other gets no value.
    out.real(p.priced ? coste : volumen, p.cost);
}

// When no choice meets the target: the row's error, with the best reached
// and its pipes, never shown as a design.
std::string shortfall_error(const Solution& s) {
    std::string t = "ninguna eleccion del catalogo alcanza la uniformidad objetivo";
    // Without a met boundary no EU or other figure was computed, so there is no best design to
    // describe.
    if (!s.boundary_met) return t;
    const auto pipe = [](double D, const std::string& name) {
        return fixed(D, 4) + " mm" + (name.empty() ? std::string() : " (nominal " + name + ")");
    };
    t += "; la mejor, EU " + percent(s.eu) + " %, con laterales de " + pipe(s.pipes.lateral_D, s.pipes.lateral_name);
    const Subunit& u = s.subunit;
    for (std::int32_t k = 0; k < u.pipe.count; ++k) {
        t += (k == 0 ? " y terciaria de " : ", ") + pipe(u.pipe.sections[k].D, s.pipes.section_names[k]);
        if (u.pipe.count > 1) t += " en " + fixed(section_length(u, k), 4) + " m";
    }
    return t;
}

std::string subunit_row(const TableRow& row, RowResults& out) {
    // The row as subunidad's command line: --name=value for each filled cell.
    std::vector<std::string> arguments{"subunidad"};
    for (std::size_t c = 0; c < std::size(inputs); ++c) {
        const std::string_view cell = row.cell(c);
        // An empty cell is an option not given, which the parser treats as absent rather than as
        // an empty value.
        if (cell.empty()) continue;
        if (c == design_column) {
            if (cell == "1") arguments.emplace_back("--disenar");
            else if (cell != "0") return "disenar: \"" + std::string(cell) + "\" debe ser 0 o 1";
            continue;
        }
        arguments.push_back("--" + std::string(inputs[c]) + "=" + std::string(cell));
    }
    const Parsed parsed = parse_options(arguments);
    if (parsed.request.what == CommandLineRequest::What::error) return row_error(parsed.request.refusal.line);
    const Options& o = parsed.options;
    Solution s;
    if (o.design) {
        Catalogue catalogue;
        if (std::string error = read_catalogue_of(o, catalogue); !error.empty()) return error;
        // The search makes its own arrays as it goes: it runs unguarded,
        // and a fault in it ends the table as it ends the program.
        Design d = design_subunit(o, catalogue);
        // Checked before the boundary, so a failed search reports its shortfall instead of an
        // unreachable boundary.
        if (!d.met) return shortfall_error(d.solution);
        s = std::move(d.solution);
    } else {
        // Names stay empty and priced stays false, which later sends the cost to volumen.
        Pipes pipes;
        pipes.lateral_D = o.D;
        pipes.manifold = {o.sections, o.section_count, o.eps_m, o.im};
        s = subunit_of(o, pipes);  // its arrays made before the guarded calculation, which allocates nothing
        auto calculate = [&] {
            solve(o, s);
            // Without a catalogue the cost is the pipes' inner volume.
            s.pipes.cost = inner_volume(s.subunit);
        };
        std::string fault = guarded(calculate);
        // A fault can leave s half computed, so the row ends here before anything reads it.
        if (!fault.empty()) return fault;
    }
    // Applies to designed and typed pipes alike, and must precede write_results, since an unmet
    // solution has no figures.
    if (!s.boundary_met) return unreachable_line(o, s);
    write_results(o, s, out);
    return {};
}

}  // namespace

// The extern declaration in the header gives this constant external linkage; a namespace-scope
// const would otherwise be private to this source.
const TableProgram subunit_table{"subunidad", inputs, example, results, subunit_row};

}  // namespace riego::subunidad
