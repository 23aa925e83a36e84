/*
 * Settles a program's command line before its dialogue begins. With no argument, control returns
 * to the caller and the program goes on; with one, the process ends here. Help and version texts
 * go to standard output through one routine that also checks that they arrived, while an unknown
 * argument is reported on standard error with a status of its own.
 */
#include "command_line.hpp"

#include <cstdlib>
#include <string>

#include "exit_status.hpp"
#include "platform.hpp"

#ifndef RIEGO_VERSION
#error "the build gives the suite's version as RIEGO_VERSION"
#endif

namespace riego {
namespace {

// Shared by the four programs; the texts stay in plain ASCII, as the screens do.
constexpr std::string_view typing_rules =
    "Sin argumentos, el programa pregunta los datos por la entrada estandar y\n"
    "escribe los resultados en la salida estandar; las respuestas pueden venir\n"
    "de un fichero (programa < respuestas.txt).\n"
    "\n"
    "Como se teclean los valores:\n"
    "  - entre dos valores, blancos o una coma; tambien vale el fin de linea;\n"
    "  - punto decimal, nunca coma decimal: 1,5 son los dos valores 1 y 5;\n"
    "  - / termina la respuesta y deja los valores restantes como estaban;\n"
    "  - r*v son r valores iguales a v (3*2 es 2 2 2); r* deja r valores como\n"
    "    estaban.\n"
    "\n"
    "Opciones:\n"
    "  -h, --help     muestra esta ayuda y termina\n"
    "  --version      muestra la version y termina\n"
    "\n"
    "Estado de salida:\n"
    "  0   fin normal (\"Stop - Program terminated.\")\n"
    "  1   un valor tecleado no vale para su pregunta, o se acabo la entrada\n"
    "  2   fallo aritmetico en el calculo (division por cero, raiz o logaritmo\n"
    "      de un negativo, desbordamiento)\n"
    "  3   no se pudo leer la entrada o escribir la salida\n"
    "  64  argumento desconocido\n";

// Writes the whole text and ends the program: status 0 once it is all
// written, the stream-error status when it could not be.
[[noreturn]] void answer(std::string_view program, const std::string& text) {
    // The first error is kept: the stream is closed only after a full write, since some systems
    // report a failed write only at the close.
    int error = write_all(1, text.data(), text.size());
    if (error == 0) error = close_stream(1);
    if (error == 0) std::exit(status_normal_end);
    const std::string report = std::string(program) + ": no se pudo escribir la salida: " + error_text(error) + "\n";
    // The result is ignored, as no other stream is left to report on; the exit status still tells
    // of the failure.
    write_all(2, report.data(), report.size());
    std::exit(status_stream_error);
}

}  // namespace

void handle_command_line(int argc, const char* const* argv, const ProgramUsage& usage) {
    // Also keeps argv[1] from being read when it is null, as it is with argc 1.
    if (argc < 2) return;
    const std::string name(usage.name);
    const std::string_view argument = argv[1];
    if (argument == "--help" || argument == "-h") {
        // No else is needed after this call, because answer does not return.
        answer(usage.name, "Uso: " + name + " [--help | --version]\n\n" + std::string(usage.what) +
                               "\n" + std::string(typing_rules) + "\nManual: man " + name + "\n");
    }
    // RIEGO_VERSION has to be a string literal, since it is joined to its neighbours at compile
    // time.
    if (argument == "--version")
        answer(usage.name, name + " (riego localizado) " RIEGO_VERSION "\n");
    const std::string report =
        name + ": argumento desconocido: \"" + std::string(argument) + "\"; vease " + name + " --help\n";
    write_all(2, report.data(), report.size());
    std::exit(status_usage_error);
}

}  // namespace riego
