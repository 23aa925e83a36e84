#include "console/command_line.hpp"

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/charset.hpp"
#include "platform/exit_status.hpp"
#include "platform/platform.hpp"

#ifndef RIEGO_VERSION
#error "the build gives the suite's version as RIEGO_VERSION"
#endif

namespace riego {
namespace {

// Shared by the four dialogues. Written in UTF-8, as the help is shown where
// the locale names UTF-8; elsewhere it is turned into Latin-1 (help_text).
constexpr std::string_view typing_rules =
    "Sin argumentos, el programa pregunta los datos por la entrada estándar y\n"
    "escribe los resultados en la salida estándar; las respuestas pueden venir\n"
    "de un fichero (programa < respuestas.txt).\n"
    "\n"
    "Cómo se teclean los valores:\n"
    "  - entre dos valores, blancos o una coma; también vale el fin de línea;\n"
    "  - punto decimal, nunca coma decimal: 1,5 son los dos valores 1 y 5;\n"
    "  - / termina la respuesta y deja los valores restantes como estaban;\n"
    "  - r*v son r valores iguales a v (3*2 es 2 2 2); r* deja r valores como\n"
    "    estaban.\n"
    "\n"
    "Opciones:\n"
    "  -h, --help           muestra esta ayuda y termina\n"
    "  --version            muestra la versión y termina\n"
    "  --tabla [FICHERO]    calcula cada fila de una tabla CSV (de la entrada\n"
    "                       estándar si no hay FICHERO o es -): una fila de datos,\n"
    "                       un cálculo, una fila de resultados\n"
    "  --plantilla          escribe la tabla vacía, con su cabecera y una fila de\n"
    "                       ejemplo\n"
    "  --salida FICHERO     escribe la tabla en FICHERO, no en la salida estándar\n"
    "  --separador C        separador de la tabla escrita: ; (con coma decimal),\n"
    "                       , (con punto decimal) o tab; por omisión, el de la\n"
    "                       tabla leída (; en la plantilla)\n"
    "\n"
    "Estado de salida:\n"
    "  0   fin normal (\"Stop - Program terminated.\"; con --tabla, todas las\n"
    "      filas calculadas)\n"
    "  1   un valor tecleado no vale para su pregunta, o se acabó la entrada;\n"
    "      con --tabla, una fila o más tienen un error (se escriben todas)\n"
    "  2   fallo aritmético en el cálculo (división por cero, raíz o logaritmo\n"
    "      de un negativo, desbordamiento)\n"
    "  3   no se pudo leer la entrada o escribir la salida\n"
    "  64  argumento desconocido, o de más tras una opción; con --tabla, una\n"
    "      columna desconocida o repetida en la cabecera\n";

// The help in the character set of the locale: as written (UTF-8) where
// the locale names UTF-8, in Latin-1 elsewhere, where every character of
// the help has its byte.
std::string help_text(const std::string& utf8) {
    return help_in_utf8() ? utf8 : utf8_as_latin1(utf8);
}

// Writes the whole text and ends the program: status 0 once it is all
// written, the stream-error status when it could not be.
[[noreturn]] void answer(std::string_view program, const std::string& text) {
    int error = write_all(1, text.data(), text.size());
    if (error == 0) error = close_stream(1);
    if (error == 0) std::exit(status_normal_end);
    const std::string report = std::string(program) + ": no se pudo escribir la salida: " + error_text(error) + "\n";
    write_all(2, report.data(), report.size());
    std::exit(status_stream_error);
}


}  // namespace

// An argument as it can be shown on one line of a terminal: printable ASCII
// as it is, every other byte (controls, escape sequences, the bytes of a
// non-ASCII character) as \xNN, so that nothing typed reaches the terminal
// as a command of its own and every system shows the same bytes.
std::string argument_as_shown(std::string_view argument) {
    constexpr char digits[] = "0123456789ABCDEF";
    std::string text;
    for (const char ch : argument) {
        const auto byte = static_cast<unsigned char>(ch);
        if (byte >= 0x20 && byte < 0x7F) {
            text += ch;
        } else {
            text += "\\x";
            text += digits[byte >> 4];
            text += digits[byte & 0x0F];
        }
    }
    return text;
}

void handle_command_line(int argc, const char* const* argv, const ProgramUsage& usage) {
    if (argc < 2) return;
    const std::string name(usage.name);
    const std::vector<std::string> arguments = program_arguments(argc, argv);
    const std::string& argument = arguments[1];
    const bool help = argument == "--help" || argument == "-h";
    const bool version = argument == "--version";
    // One option alone: an argument after it is refused, not ignored.
    if ((help || version) && arguments.size() == 2) {
        if (help)
            answer(usage.name, help_text("Uso: " + name + " [--help | --version]\n       " + name +
                                         " --tabla [FICHERO] [--salida FICHERO] [--separador C]\n       " +
                                         name + " --plantilla [--salida FICHERO] [--separador C]\n\n" + std::string(usage.what) +
                                         "\n" + std::string(typing_rules) + "\nManual: " +
                                         manual_reference(name) + "\n"));
        answer(usage.name, name + " (riego localizado) " RIEGO_VERSION "\n");
    }
    const std::string report = help || version ? name + ": argumento de mas: \"" + argument_as_shown(arguments[2])
                                               : name + ": argumento desconocido: \"" + argument_as_shown(argument);
    const std::string line = report + "\"; vease " + name + " --help\n";
    write_all(2, line.data(), line.size());
    std::exit(status_usage_error);
}

}  // namespace riego
