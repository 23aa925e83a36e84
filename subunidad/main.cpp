// subunidad: a manifold with its laterals, every lateral computed emitter
// by emitter for the manifold's head at its outlet; with --disenar, the
// cheapest pipes of a catalogue that meet the target uniformity. Prints
// the Spanish report on standard output and, when asked, writes the
// per-lateral and per-emitter CSV files and the SVG picture.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "arith/numeric.hpp"
#include "console/report_format.hpp"
#include "design.hpp"
#include "options.hpp"
#include "platform/charset.hpp"
#include "platform/exit_status.hpp"
#include "platform/platform.hpp"
#include "platform/program_output.hpp"
#include "report.hpp"
#include "table_rows.hpp"

namespace riego::subunidad {
namespace {

// Nothing in the catalogue meets the target: its own status.
constexpr int status_no_design = 4;

[[noreturn]] void fail(const std::string& line, int status) { fail_with("subunidad", line, status); }

int nothing_to_write(const void*) { return 0; }

Catalogue catalogue_of(const Options& o) {
    if (o.catalogue_path.empty()) return builtin_catalogue();
    std::error_code ec;
    std::ifstream in(o.catalogue_path, std::ios::binary);
    if (!in || std::filesystem::is_directory(o.catalogue_path, ec)) {
        fail("no se pudo leer " + o.catalogue_path, status_stream_error);
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) fail("no se pudo leer " + o.catalogue_path, status_stream_error);
    Catalogue c;
    const std::string error = read_catalogue(text.str(), c);
    if (!error.empty()) fail("--catalogo " + o.catalogue_path + ", " + error, status_input_refused);
    return c;
}

// When no choice meets the target: what was reached, and with which pipes,
// never shown as a design.
std::string shortfall_text(const Options& o, const Solution& s) {
    std::string t = "DISENO DE LA SUBUNIDAD: NINGUNA ELECCION DEL CATALOGO CUMPLE\n\n";
    t += report_row("Uniformidad objetivo (%)", percent(*o.target));
    t += report_row("La mejor alcanzada, EU (%)", percent(s.eu), "faltan " + percent(*o.target - s.eu));
    t += "\nCon estos tubos, que no la cumplen (no es un diseno)\n";
    t += pipes_text(s);
    return t;
}

}  // namespace
}  // namespace riego::subunidad

int main(int argc, char** argv) {
    using namespace riego;
    using namespace riego::subunidad;
    prepare_standard_streams();
    const std::vector<std::string> arguments = program_arguments(argc, argv);
    if (asks_for_table(arguments)) std::exit(run_table(arguments, subunit_table));  // as every end: a WebAssembly host sees the status only through exit
    const Parsed parsed = parse_options(arguments);
    switch (parsed.request.what) {
        case CommandLineRequest::What::help: {
            const std::string help = help_utf8() + "\nManual: " + manual_reference("subunidad") + "\n";
            answer_with("subunidad", help_in_utf8() ? help : utf8_as_latin1(help));
        }
        case CommandLineRequest::What::version:
            answer_with("subunidad", version_text());
        case CommandLineRequest::What::error:
            fail(parsed.request.refusal.line, parsed.request.refusal.status);
        case CommandLineRequest::What::run:
            break;
    }
    const Options& o = parsed.options;
    const Catalogue catalogue = o.design ? catalogue_of(o) : Catalogue{};
    trap_arithmetic_faults({"subunidad", 2, nothing_to_write, nullptr});
    Solution s;
    if (o.design) {
        Design d = design_subunit(o, catalogue);
        if (!d.met) {
            // The best reached on standard output, the reason on standard
            // error, and no file written: a shortfall is not a design. Where
            // no choice's laterals met their heads, nothing was reached.
            const std::string text = d.solution.boundary_met ? shortfall_text(o, d.solution) : std::string();
            int error = write_all(1, text.data(), text.size());
            if (error == 0) error = close_stream(1);
            if (error != 0) fail("no se pudo escribir la salida: " + error_text(error), status_stream_error);
            fail("ninguna eleccion del catalogo alcanza la uniformidad objetivo", status_no_design);
        }
        s = std::move(d.solution);
    } else {
        Pipes pipes;
        pipes.lateral_D = o.D;
        pipes.manifold = {o.sections, o.section_count, o.eps_m, o.im};
        s = subunit_of(o, pipes);
        solve(o, s);
        if (!s.boundary_met) fail(unreachable_line(o, s), status_input_refused);
        // Without a catalogue the cost is the pipes' inner volume.
        s.pipes.cost = inner_volume(s.subunit);
    }
    if (!o.table_path.empty()) write_file_or_fail("subunidad", o.table_path, table_text(o, s));
    if (!o.csv_path.empty()) write_file_or_fail("subunidad", o.csv_path, emitters_text(o, s));
    if (!o.svg_path.empty()) write_file_or_fail("subunidad", o.svg_path, svg_text(o, s));
    answer_with("subunidad", report_text(o, s));
}
