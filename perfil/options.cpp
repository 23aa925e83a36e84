/*
 * Turns the command line into a Parsed value: either the options of one lateral or a request for
 * help, version or an error line. The shared ProfileOptionReader takes the lateral's own options,
 * and the one option added here, --alimentacion, is taken in a lambda that falls through to it.
 * Checks that need several options together run after all the arguments have been read, and only
 * for a run request. Both main and the table's profile_row come through here, so a rule changed in
 * this code changes both. Callers look at request.what before they use the options.
 */
#include "options.hpp"

#include "console/command_line.hpp"

namespace riego::perfil {

Parsed parse_options(const std::vector<std::string>& arguments) {
    // The reader and the reference o below both write into p.options, so p has to stay in place
    // until it is returned.
    Parsed p;
    const OptionChecks checks{"perfil"};
    constexpr std::string_view boundaries[] = {"--caudal-medio", "--presion-entrada", "--presion-final"};
    ProfileOptionReader lateral{checks, p.options, boundaries};
    // The same boundary names go to the reader and to this list of accepted names. An option added
    // here needs both: its name in the list and a branch that takes it.
    std::vector<std::string_view> names = profile_option_names(boundaries);
    names.push_back("--alimentacion");
    Options& o = p.options;
    // Returns nullopt when the option is accepted and a refusal otherwise. Names other than
    // --alimentacion go on to the shared reader.
    const auto take = [&](std::string_view name, std::string_view value) -> Refused {
        if (name != "--alimentacion") return lateral.take(name, value);
        // The two words are tried before the number, so only text that is neither word nor number
        // gets the usage refusal.
        if (value == "extremo") { o.feed = Feed::end; return std::nullopt; }
        if (value == "optima") { o.feed = Feed::optimal; return std::nullopt; }
        const auto v = parse_number(value);
        if (!v) {
            return checks.usage("--alimentacion: \"" + argument_as_shown(value) +
                                "\" no es extremo, optima ni una distancia");
        }
        // Written as a negated comparison so that a NaN, for which every ordering test is false,
        // is refused along with the negatives.
        if (!(*v >= 0.0)) return OptionChecks::out_of_range(name, value, "debe ser mayor o igual que 0");
        // A distance of 0 is the same as "extremo", so it becomes Feed::end. The report then
        // prints the word instead of a distance, and the table leaves its column a unset. feed_at
        // counts only with Feed::at; prepared() ignores it otherwise.
        o.feed = *v == 0.0 ? Feed::end : Feed::at;
        o.feed_at = *v;
        return std::nullopt;
    };
    CommandLineRequest request =
        read_long_options(arguments, checks, names, {}, "faltan los datos del lateral", take);
    // Help, version and an error already found pass through untouched; only a run has options
    // worth checking as a whole.
    if (request.what == CommandLineRequest::What::run) {
        // This has to come first: the branch below dereferences o.count, which is needed to know
        // where the last emitter is.
        if (auto r = lateral.complete()) {
            request.what = CommandLineRequest::What::error;
            request.refusal = *r;
        } else if (o.feed == Feed::at) {
            // Position of the last emitter: the first one's distance plus n - 1 spacings, with Se
            // standing in for a missing --primero. With 100 emitters at 1 m the last is at 1 + 99
            // = 100 m; with --primero 0.5 it is at 99.5 m.
            const double last = o.s0.value_or(o.Se) + static_cast<double>(*o.count - 1) * o.Se;
            // The last emitter itself is an allowed feed point. In the first example 100 passes
            // and 100.5 is refused, as an infinite distance would be.
            if (!(o.feed_at <= last)) {
                request.what = CommandLineRequest::What::error;
                request.refusal = {"--alimentacion fuera de rango: debe estar entre 0 y el ultimo emisor", 1};
            }
        }
    }
    p.request = request;
    return p;
}

}  // namespace riego::perfil

namespace riego::perfil {

#ifndef RIEGO_VERSION
#error "the build gives the suite's version as RIEGO_VERSION"
#endif

// The version is joined by literal concatenation, so RIEGO_VERSION must expand to a quoted string.
std::string version_text() { return "perfil (riego localizado) " RIEGO_VERSION "\n"; }

// Kept in UTF-8; main converts it to Latin-1 when help_in_utf8() is false, so a character outside
// Latin-1 would have no counterpart there. The defaults, limits and exit statuses are typed by
// hand in this text and must follow any change in the code that applies them.
std::string help_utf8() {
    return "Uso: perfil --longitud L | --numero-emisores N  --separacion SE  --diametro D\n"
           "              --k K --x X  --caudal-medio Q | --presion-entrada H | --presion-final H\n"
           "              [otras opciones]\n"
           "       perfil --help | --version\n"
           "       perfil --tabla [FICHERO] [--salida FICHERO] [--separador C]\n"
           "       perfil --plantilla [--salida FICHERO] [--separador C]\n"
           "\n"
           "Calcula un lateral de riego emisor a emisor: la presión y el caudal de cada\n"
           "emisor, dónde la presión es mínima, la variación de caudal y las\n"
           "uniformidades que resultan, junto a las fórmulas ajustadas de laterales.\n"
           "Las opciones se escriben --opcion valor o --opcion=valor; los números, con\n"
           "punto decimal o coma decimal.\n"
           "\n"
           "Opciones:\n"
           "  --longitud L          longitud del lateral, m (n = emisores que caben)\n"
           "  --numero-emisores N   número de emisores (1 a 10000000)\n"
           "  --separacion SE       separación entre emisores, m\n"
           "  --primero S0          de la entrada al primer emisor, m (por omisión SE)\n"
           "  --diametro D          diámetro interior, mm\n"
           "  --rugosidad E         rugosidad absoluta, mm (por omisión 0.002)\n"
           "  --pendiente I         pendiente, m/m, positiva si sube desde la entrada\n"
           "  --conexion T          conexión del emisor: 1 sobre línea, 2 en línea\n"
           "                        (por omisión), 3 microtubo\n"
           "  --tamano S            tamaño de la conexión sobre línea: 1, 2 (por omisión) o 3\n"
           "  --fe F                longitud equivalente del microtubo, m\n"
           "  --k K, --x X          ecuación del emisor q = K h^X (l/h, m)\n"
           "  --caudal-nominal QN, --presion-nominal HN\n"
           "                        en lugar de --k: K = QN / HN^X\n"
           "  --caudal-medio Q      caudal medio de los emisores, l/h\n"
           "  --presion-entrada H   presión a la entrada, m\n"
           "  --presion-final H     presión en el último emisor, m\n"
           "  --alimentacion A      extremo (por omisión), una distancia en m desde x = 0,\n"
           "                        u optima\n"
           "  --cv CV               coeficiente de variación de fabricación (por omisión 0)\n"
           "  --emisores-planta E   emisores por planta (por omisión 1)\n"
           "  --uniformidad U       uniformidad de emisión objetivo (0 a 1)\n"
           "  --emisores FICHERO    una fila por emisor (CSV)\n"
           "  --svg FICHERO         el perfil de presiones y caudales (SVG)\n"
           "  --separador C         separador del CSV: ; con coma decimal (por omisión)\n"
           "                        o , con punto decimal; con --tabla, también tab\n"
           "  --tabla [FICHERO]     calcula cada fila de una tabla CSV (de la entrada\n"
           "                        estándar si no hay FICHERO o es -): las columnas son\n"
           "                        estas opciones sin guiones (no --emisores, --svg ni\n"
           "                        --separador); los resultados, las cifras del informe\n"
           "  --plantilla           escribe la tabla vacía, con su cabecera y una fila de\n"
           "                        ejemplo\n"
           "  --salida FICHERO      con --tabla o --plantilla, escribe la tabla en FICHERO\n"
           "  -h, --help            muestra esta ayuda y termina\n"
           "  --version             muestra la versión y termina\n"
           "\n"
           "Estado de salida:\n"
           "  0   fin normal\n"
           "  1   un valor fuera de su intervalo, o una condición que esos datos no\n"
           "      alcanzan (las presiones se anulan antes del final del lateral); con\n"
           "      --tabla, una fila o más con error\n"
           "  2   fallo aritmético en el cálculo (división por cero, raíz o logaritmo\n"
           "      de un negativo, desbordamiento)\n"
           "  3   no se pudo leer la entrada o escribir la salida\n"
           "  64  argumento desconocido, o de más tras una opción; con --tabla, una\n"
           "      columna desconocida o repetida en la cabecera\n";
}

}  // namespace riego::perfil
