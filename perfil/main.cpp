// perfil: a drip lateral computed emitter by emitter, from options. Prints
// the Spanish report on standard output and, when asked, writes the
// per-emitter CSV and the SVG picture. Not a dialogue: it reads nothing.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "arith/numeric.hpp"
#include "platform/charset.hpp"
#include "platform/exit_status.hpp"
#include "platform/platform.hpp"
#include "options.hpp"
#include "report.hpp"

namespace riego::perfil {
namespace {

[[noreturn]] void fail(const std::string& line, int status) {
    const std::string text = "perfil: " + line + "\n";
    write_all(2, text.data(), text.size());
    std::exit(status);
}

// Standard output whole, or the one line of its failure and status 3.
[[noreturn]] void answer(const std::string& text) {
    int error = write_all(1, text.data(), text.size());
    if (error == 0) error = close_stream(1);
    if (error != 0) fail("no se pudo escribir la salida: " + error_text(error), status_stream_error);
    std::exit(status_normal_end);
}

// The file written under a temporary name beside it, then renamed over
// it, so that a failure leaves no half file: what was there stays.
void write_file(const std::string& path, const std::string& text) {
    const std::filesystem::path target(path);
    std::filesystem::path temporary = target;
    temporary += ".perfil-tmp";
    bool ok = false;
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (out) {
            out.write(text.data(), static_cast<std::streamsize>(text.size()));
            out.flush();
            ok = static_cast<bool>(out);
            out.close();
            ok = ok && !out.fail();
        }
    }
    std::error_code ec;
    if (ok) std::filesystem::rename(temporary, target, ec);
    if (!ok || ec) {
        std::filesystem::remove(temporary, ec);
        fail("no se pudo escribir " + path, status_stream_error);
    }
}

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
    const Parsed parsed = parse_options(arguments);
    switch (parsed.what) {
        case Parsed::What::help: {
            const std::string help = help_utf8() + "\nManual: " + manual_reference("perfil") + "\n";
            answer(help_in_utf8() ? help : utf8_as_latin1(help));
        }
        case Parsed::What::version:
            answer(version_text());
        case Parsed::What::error:
            fail(parsed.error, parsed.status);
        case Parsed::What::run:
            break;
    }
    trap_arithmetic_faults({"perfil", 2, nothing_to_write, nullptr});
    const Options& o = parsed.options;
    const Solution s = solve(o);
    if (!s.boundary_met) fail(unreachable_line(o.boundary), status_input_refused);
    if (!o.csv_path.empty()) write_file(o.csv_path, csv_text(o, s));
    if (!o.svg_path.empty()) write_file(o.svg_path, svg_text(o, s));
    answer(report_text(o, s));
}
