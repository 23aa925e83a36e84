/*
 * Runs perfil over a table by turning each row back into a command line. The filled cells become
 * options for parse_options, so a row meets the same checks as typed arguments, and then goes
 * through prepared() and solve() like a single run. The calculation runs under a guard so that an
 * arithmetic fault becomes that row's error text. Results are written only once every check has
 * passed.
 */
#include "table_rows.hpp"

#include <string>
#include <string_view>
#include <vector>

#include "table/row_guard.hpp"
#include "options.hpp"
#include "report.hpp"

namespace riego::perfil {
namespace {

// The options of a lateral, in the order of the manual.
constexpr std::string_view inputs[] = {
    "longitud",       "numero-emisores", "separacion",   "primero",         "diametro",
    "rugosidad",      "pendiente",       "conexion",     "tamano",          "fe",
    "k",              "x",               "caudal-nominal", "presion-nominal", "caudal-medio",
    "presion-entrada", "presion-final",  "alimentacion", "cv",              "emisores-planta",
    "uniformidad"};
// One cell for each name in inputs, in the same order; an empty cell leaves its option out. The
// row describes a 100 m lateral with emitters every 1 m, a 13.6 mm pipe and a mean flow of 4 l/h.
constexpr std::string_view example[] = {"100", "", "1", "", "13.6", "", "0", "2", "", "", "1.26", "0.5",
                                        "",    "", "4", "", "",     "", "", "",  ""};
static_assert(std::size(example) == std::size(inputs));

// The values are positions in results below: h0 is 3, and "h0" is the fourth name there. A new
// column must go in at the same place in both lists.
enum Result : std::size_t {
    n, fe, a, h0, caudal_total, caudal_medio, h_min, emisor_h_min, x_h_min, h_max, emisor_h_max, x_h_max,
    q_min, q_max, secos, qvar, cu, eu, margen, ha_laterales, hm_laterales, hn_laterales, dhl_laterales
};
constexpr std::string_view results[] = {
    "n",     "fe",     "a",     "h0",     "caudal_total", "caudal_medio", "h_min",        "emisor_h_min",
    "x_h_min", "h_max", "emisor_h_max", "x_h_max", "q_min", "q_max", "secos", "qvar", "cu", "eu", "margen",
    "ha_laterales", "hm_laterales", "hn_laterales", "dhl_laterales"};

std::string row_error(std::string line) { return option_refusal_as_row_error(std::move(line), "perfil"); }

// Called only for a solved row whose boundary was met. Columns that do not apply are left unset
// instead of being given a zero.
void write_results(const Options& o, const Solution& s, RowResults& out) {
    const LateralGeometry& g = s.lateral.geometry;
    const ProfileFigures& f = s.figures;
    out.integer(n, g.n);
    out.real(fe, static_cast<float>(s.lateral.pipe.fe));  // the connection rule's float
    if (o.feed != Feed::end) out.real(a, g.a);
    out.real(h0, s.H0);
    out.real(caudal_total, f.total_flow);
    out.real(caudal_medio, f.mean_flow);
    out.real(h_min, f.h_min);
    out.integer(emisor_h_min, f.j_min + 1);
    out.real(x_h_min, g.position(f.j_min));
    out.real(h_max, f.h_max);
    out.integer(emisor_h_max, f.j_max + 1);
    out.real(x_h_max, g.position(f.j_max));
    out.real(q_min, f.q_min);
    out.real(q_max, f.q_max);
    out.integer(secos, f.dry);
    // In per cent, as the report has them.
    out.real(qvar, 100.0 * f.qvar);
    out.real(cu, 100.0 * f.cu);
    out.real(eu, 100.0 * s.eu);
    // In percentage points, negative when the target is missed: an eu of 0.92 against a target of
    // 0.90 gives 2.
    if (o.target) out.real(margen, 100.0 * (s.eu - *o.target));
    // The same condition under which solve() fills fitted; without it the zeros would pass for
    // results.
    if (f.mean_flow > 0.0) {
        out.real(ha_laterales, s.fitted.ha);
        out.real(hm_laterales, s.fitted.hm);
        out.real(hn_laterales, s.fitted.hn);
        out.real(dhl_laterales, s.fitted.dHl);
        if (s.fitted.warnings > 0) {
            out.avisos = "laterales se detendria " + std::to_string(s.fitted.warnings) +
                         " vez o veces en su busqueda de f";
        }
    }
}

// Returns an empty string on success and the row's error text otherwise.
std::string profile_row(const TableRow& row, RowResults& out) {
    // The row as perfil's command line: --name=value for each filled cell.
    std::vector<std::string> arguments{"perfil"};
    for (std::size_t c = 0; c < std::size(inputs); ++c) {
        const std::string_view cell = row.cell(c);
        // The --name=value form keeps a value such as -0.02 attached to its option. Skipping empty
        // cells lets the option's default apply.
        if (!cell.empty()) arguments.push_back("--" + std::string(inputs[c]) + "=" + std::string(cell));
    }
    const Parsed parsed = parse_options(arguments);
    // Only an error needs a test: the arguments carry names from inputs alone, so a row cannot ask
    // for help or the version.
    if (parsed.request.what == CommandLineRequest::What::error) return row_error(parsed.request.refusal.line);
    const Options& o = parsed.options;
    Solution s = prepared(o);  // its arrays made before the guarded calculation, which allocates nothing
    auto calculate = [&] { solve(o, s); };
    std::string fault = guarded(calculate);
    // After a fault s may be half filled, so nothing in it is read, not even boundary_met.
    if (!fault.empty()) return fault;
    if (!s.boundary_met) return unreachable_line(o.boundary);
    write_results(o, s, out);
    return {};
}

}  // namespace

const TableProgram profile_table{"perfil", inputs, example, results, profile_row};

}  // namespace riego::perfil
