// perfil: a drip lateral computed emitter by emitter, from options. Prints
// the Spanish report on standard output and, when asked, writes the
// per-emitter CSV and the SVG picture. Not a dialogue: it reads nothing.

#include <cstdlib>
#include <string>
#include <vector>

#include "arith/numeric.hpp"
#include "platform/charset.hpp"
#include "platform/exit_status.hpp"
#include "platform/platform.hpp"
#include "platform/program_output.hpp"
#include "options.hpp"
#include "report.hpp"
#include "table_rows.hpp"

namespace riego::perfil {
namespace {

[[noreturn]] void fail(const std::string& line, int status) { fail_with("perfil", line, status); }
[[noreturn]] void answer(const std::string& text) { answer_with("perfil", text); }
void write_file(const std::string& path, const std::string& text) { write_file_or_fail("perfil", path, text); }

// A fault ends the program before the report is written: there is no
// screen to keep, only the fault's line.
int nothing_to_write(const void*) { return 0; }

}  // namespace
}  // namespace riego::perfil

int main(int argc, char** argv) {
    using namespace riego;
    using namespace riego::perfil;
    prepare_standard_streams();
    const std::vector<std::string> arguments = program_arguments(argc, argv);
    if (asks_for_table(arguments)) std::exit(run_table(arguments, profile_table));  // as every end: a WebAssembly host sees the status only through exit
    const Parsed parsed = parse_options(arguments);
    switch (parsed.request.what) {
        case CommandLineRequest::What::help: {
            const std::string help = help_utf8() + "\nManual: " + manual_reference("perfil") + "\n";
            answer(help_in_utf8() ? help : utf8_as_latin1(help));
        }
        case CommandLineRequest::What::version:
            answer(version_text());
        case CommandLineRequest::What::error:
            fail(parsed.request.refusal.line, parsed.request.refusal.status);
        case CommandLineRequest::What::run:
            break;
    }
    trap_arithmetic_faults({"perfil", 2, nothing_to_write, nullptr});
    const Options& o = parsed.options;
    Solution s = prepared(o);
    solve(o, s);
    if (!s.boundary_met) fail(unreachable_line(o.boundary), status_input_refused);
    if (!o.csv_path.empty()) write_file(o.csv_path, csv_text(o, s));
    if (!o.svg_path.empty()) write_file(o.svg_path, svg_text(o, s));
    answer(report_text(o, s));
}
