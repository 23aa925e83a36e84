/*
 * Turns the command line into the Options that the solver and the designer run on, or into a
 * refusal with its exit status, and holds the help and version texts. Two readers fill the same
 * Options, one for the lateral and the conditions, the other for the manifold, the second side and
 * the design. Each option goes to one reader as it is read and its own value is checked there.
 * Whatever depends on several options waits until the whole line is read, since they may come in
 * any order. The lateral's reader completes first, because the manifold's checks use the emitter
 * count and spacing.
 */
#include "options.hpp"

#include <cmath>
#include <string_view>

#include "console/command_line.hpp"
#include "console/report_format.hpp"

namespace riego::subunidad {
namespace {

// Used twice in parse_options, to build the lateral's reader and to list the accepted names, so
// both work from the same two boundary conditions.
constexpr std::string_view boundaries[] = {"--caudal-medio", "--presion-entrada"};
// Kept apart from manifold_names because it is read without a value; parse_options therefore
// routes it by its own test.
constexpr std::string_view flags[] = {"--disenar"};
// Each name here needs its branch in ManifoldReader::take: one without a branch would be accepted
// and then silently ignored by the final return there.
constexpr std::string_view manifold_names[] = {
    "--terciaria-salidas", "--terciaria-separacion", "--terciaria-primero", "--terciaria-diametro",
    "--terciaria-tramos", "--terciaria-pendiente", "--terciaria-rugosidad", "--a-ambos-lados",
    "--tabla-laterales", "--catalogo", "--tramos-max"};

// The manifold's and the pair's options, and what they need together.
struct ManifoldReader {
    // Both are references to objects of parse_options, so the reader must not outlive that call.
    const OptionChecks& checks;
    Options& o;
    // These record that an option appeared, which the values in Options can't tell once they hold
    // a default. complete() uses them to find what is missing and what excludes what.
    bool outlets_given = false, Sm_given = false, diameter_given = false, sections_given = false;
    bool catalogue_given = false, max_sections_given = false;

    // "D1:L1,D2:L2[,D3:L3]", the decimal mark a point (the comma parts the sections).
    Refused sections(std::string_view name, std::string_view value) {
        // Shared by the two refusals below, so a wrong number of parts and an unreadable number
        // are explained in the same words.
        const std::string rule = "tramos D:L separados por comas, de uno a tres, con punto decimal";
        std::int32_t count = 0;
        std::size_t from = 0;
        while (true) {
            const std::size_t comma = value.find(',', from);
            const std::string_view part = value.substr(from, comma == std::string_view::npos ? value.npos : comma - from);
            const std::size_t colon = part.find(':');
            // The count is tested before anything is stored, so a fourth section never reaches the
            // array. A decimal comma is caught here too: "63,5:20" splits into "63" and "5:20",
            // and the first has no colon. So is a trailing comma, which leaves an empty last part.
            if (count == 3 || colon == std::string_view::npos) {
                return checks.usage(std::string(name) + ": \"" + argument_as_shown(value) + "\" no son " + rule);
            }
            const auto D = parse_number(part.substr(0, colon));
            const auto L = parse_number(part.substr(colon + 1));
            if (!D || !L) {
                return checks.usage(std::string(name) + ": \"" + argument_as_shown(value) + "\" no son " + rule);
            }
            // Written as a negated test so that a NaN, which compares false with everything, would
            // be refused as well.
            if (!(*D > 0.0 && *L > 0.0)) {
                return OptionChecks::out_of_range(name, value, "cada diametro y cada longitud deben ser mayores que 0");
            }
            // Equal neighbours pass and only growth is refused: "63:40,63:20" is taken,
            // "50:40,63:20" is not.
            if (count > 0 && *D > o.sections[count - 1].D) {
                return OptionChecks::out_of_range(name, value, "los diametros no deben crecer aguas abajo");
            }
            // Stored as it is read, so after a refusal the earlier sections of the same value stay
            // in Options; section_count is set only when the whole value has been read.
            o.sections[count++] = {*D, *L};
            if (comma == std::string_view::npos) break;
            from = comma + 1;
        }
        o.section_count = count;
        return std::nullopt;
    }

    // Checks each value by itself and stores it. Nothing here may rely on another option, which
    // may not have been read yet; such rules belong in complete().
    Refused take(std::string_view name, std::string_view value) {
        const OptionChecks& c = checks;
        if (name == "--terciaria-salidas") {
            outlets_given = true;
            if (auto r = c.integer(name, value, o.outlets)) return r;
            if (o.outlets < 1 || o.outlets > max_outlets) return c.out_of_range(name, value, "debe estar entre 1 y 10000");
            return std::nullopt;
        }
        if (name == "--terciaria-separacion") { Sm_given = true; return c.positive(name, value, o.Sm); }
        if (name == "--terciaria-primero") {
            // Read into a local because s0m is optional: left empty, it later falls back to the
            // outlet spacing, which may still be unread at this point. A given 0 stays distinct
            // from no value.
            double v = 0;
            if (auto r = c.not_negative(name, value, v)) return r;
            o.s0m = v;
            return std::nullopt;
        }
        if (name == "--terciaria-diametro") {
            diameter_given = true;
            o.section_count = 1;
            o.sections[0].length = 0;  // the one section reaches as far as the manifold goes
            return c.positive(name, value, o.sections[0].D);
        }
        if (name == "--terciaria-tramos") { sections_given = true; return sections(name, value); }
        if (name == "--terciaria-pendiente") {
            if (auto r = c.number(name, value, o.im)) return r;
            if (!(std::fabs(o.im) <= 1.0)) return c.out_of_range(name, value, "debe estar entre -1 y 1");
            return std::nullopt;
        }
        if (name == "--terciaria-rugosidad") return c.not_negative(name, value, o.eps_m);
        if (name == "--a-ambos-lados") {
            // L2[:I2]: the second side's length, and its slope.
            o.pair = true;
            const std::size_t colon = value.find(':');
            // Without a colon, colon is npos and substr(0, npos) is the whole value. "80:-0.01"
            // gives a length of 80 and a slope of -0.01; "80" gives the length alone.
            const auto L = parse_number(value.substr(0, colon));
            std::optional<double> i;
            if (colon != std::string_view::npos) i = parse_number(value.substr(colon + 1));
            // An unreadable slope after a colon is refused here; otherwise i would be empty and
            // look just like a slope that was not given.
            if (!L || (colon != std::string_view::npos && !i)) {
                return c.usage(std::string(name) + ": \"" + argument_as_shown(value) +
                               "\" no es LONGITUD o LONGITUD:PENDIENTE");
            }
            if (!(*L > 0.0)) return c.out_of_range(name, value, "la longitud debe ser mayor que 0");
            if (i && !(std::fabs(*i) <= 1.0)) return c.out_of_range(name, value, "la pendiente debe estar entre -1 y 1");
            o.second_length = *L;
            // Empty means that the second side takes the first one's slope, which is not the same
            // as a given slope of 0.
            o.second_slope = i;
            return std::nullopt;
        }
        if (name == "--tabla-laterales") return c.file(name, value, o.table_path);
        if (name == "--catalogo") { catalogue_given = true; return c.file(name, value, o.catalogue_path); }
        if (name == "--tramos-max") {
            max_sections_given = true;
            if (auto r = c.integer(name, value, o.max_sections)) return r;
            // Three is also the most that the design search can nest and that its section arrays
            // hold, so raising this limit means changing both.
            if (o.max_sections < 1 || o.max_sections > 3) return c.out_of_range(name, value, "debe ser 1, 2 o 3");
            return std::nullopt;
        }
        if (name == "--disenar") { o.design = true; return std::nullopt; }
        return std::nullopt;
    }

    // Runs once after the last option and returns the first refusal it meets, so the order of the
    // tests decides which message the user sees. It also derives the second side's emitter count,
    // so it does more than check.
    Refused complete(bool lateral_diameter_given) {
        const OptionChecks& c = checks;
        if (!outlets_given) return c.usage("falta --terciaria-salidas");
        if (!Sm_given) return c.usage("falta --terciaria-separacion");
        if (o.design) {
            if (diameter_given || sections_given || lateral_diameter_given) {
                // Only one surplus option is named, the lateral's diameter before the manifold's:
                // with --diametro and --terciaria-tramos both given, the message names --diametro.
                return c.usage(std::string("--disenar elige los diametros: sobra ") +
                               (lateral_diameter_given ? "--diametro" : diameter_given ? "--terciaria-diametro"
                                                                                       : "--terciaria-tramos"));
            }
            // design_subunit dereferences the target without testing it, so a design must not get
            // past this point without one.
            if (!o.target) return c.usage("--disenar necesita --uniformidad");
            // The search uses the boundary value as the mean emitter flow in its bounds and
            // estimates; an inlet head there would be read as a flow.
            if (o.boundary != Boundary::mean_flow) return c.usage("--disenar busca el caudal medio: necesita --caudal-medio");
        } else {
            if (catalogue_given) return c.usage("--catalogo va con --disenar");
            if (max_sections_given) return c.usage("--tramos-max va con --disenar");
            // Equal flags mean both or neither, and the message is chosen by which of the two it
            // is.
            if (diameter_given == sections_given) {
                return c.usage(diameter_given ? "--terciaria-diametro y --terciaria-tramos se excluyen"
                                              : "falta --terciaria-diametro o --terciaria-tramos (o --disenar)");
            }
            // The lateral's reader was told not to require the diameter, so this is where an
            // ordinary calculation without one is refused.
            if (!lateral_diameter_given) return c.usage("falta --diametro");
            // Only given sections are measured. A single diameter is stored with length 0, which
            // would fail this sum although it stands for the whole manifold.
            if (sections_given) {
                double total = 0;
                for (std::int32_t k = 0; k < o.section_count; ++k) total += o.sections[k].length;
                const double needed = o.manifold_length();
                // Sections may run past the last outlet but not fall short of it: for 100 m
                // needed, 60 + 50 passes and 60 + 30 does not. The relative slack of 1e-12 absorbs
                // rounding in the sum, as 0.7 + 0.1 gives 0.7999999999999999 in doubles and must
                // still cover 0.8.
                if (!(total >= needed * (1.0 - 1e-12))) {
                    return OptionRefusal{"--terciaria-tramos fuera de rango: los tramos deben llegar a la ultima salida (" +
                                             fixed(needed, -1) + " m)",
                                         1};
                }
            }
        }
        if (o.pair) {
            if (!(o.second_length >= o.Se)) {
                return OptionRefusal{"--a-ambos-lados fuera de rango: el segundo lado debe tener al menos una separacion (--separacion)", 1};
            }
            // Worked out here and not in take(), because the emitter spacing may come after
            // --a-ambos-lados on the command line.
            o.second_count = count_of_length(o.second_length, o.Se);
        }
        // Multiplied as doubles, since outlets times emitters could exceed a 32-bit integer before
        // the limit is tested. The lateral's count is dereferenced unchecked, so the lateral's
        // complete() must have succeeded first. With the 10000000 of the message as the limit,
        // 10000 outlets of 1000 emitters just pass and of 1001 do not.
        const double emitters = static_cast<double>(o.outlets) *
                                (static_cast<double>(*o.count) + static_cast<double>(o.pair ? o.second_count : 0));
        if (emitters > static_cast<double>(max_emitters)) {
            return OptionRefusal{"--terciaria-salidas fuera de rango: mas de 10000000 emisores en la subunidad", 1};
        }
        return std::nullopt;
    }
};

}  // namespace

// The options in the result are meant for use only when the request is still a run; for help,
// version or an error they may be partly filled, and main acts on the request before it touches
// them.
Parsed parse_options(const std::vector<std::string>& arguments) {
    Parsed p;
    const OptionChecks checks{"subunidad"};
    ProfileOptionReader lateral{checks, p.options, boundaries};
    lateral.require_diameter = false;  // the design chooses it
    ManifoldReader manifold{checks, p.options};
    std::vector<std::string_view> names = profile_option_names(boundaries);
    names.insert(names.end(), std::begin(manifold_names), std::end(manifold_names));
    const auto take = [&](std::string_view name, std::string_view value) -> Refused {
        for (const auto n : manifold_names) {
            if (n == name) return manifold.take(name, value);
        }
        if (name == "--disenar") return manifold.take(name, value);
        return lateral.take(name, value);
    };
    // Calls take for the options it reads, which fills p.options through the two readers before
    // the checks that follow.
    CommandLineRequest request =
        read_long_options(arguments, checks, names, flags, "faltan los datos de la subunidad", take);
    // Completeness is asked only of a run, so --help or --version alone is not refused for missing
    // data.
    if (request.what == CommandLineRequest::What::run) {
        auto r = lateral.complete();
        // The manifold is completed only if the lateral had no refusal, which keeps its use of the
        // emitter count valid.
        if (!r) r = manifold.complete(lateral.D_given);
        if (r) {
            request.what = CommandLineRequest::What::error;
            request.refusal = *r;
        }
    }
    p.request = request;
    return p;
}

}  // namespace riego::subunidad

namespace riego::subunidad {

#ifndef RIEGO_VERSION
#error "the build gives the suite's version as RIEGO_VERSION"
#endif

// RIEGO_VERSION is joined to its neighbours as adjacent string literals, so the build must define
// it with its quotes.
std::string version_text() { return "subunidad (riego localizado) " RIEGO_VERSION "\n"; }

// Kept in UTF-8; main appends the manual reference and converts the whole to Latin-1 where the
// output isn't UTF-8, so characters should stay within Latin-1. The limits, defaults and exit
// statuses are written out by hand and must follow the code: 1 to 10000 outlets and 1 to 3
// sections from take(), status 4 from main.
std::string help_utf8() {
    return "Uso: subunidad --terciaria-salidas M --terciaria-separacion SM\n"
           "         --terciaria-diametro DM | --terciaria-tramos D1:L1,D2:L2[,D3:L3]\n"
           "         --longitud L | --numero-emisores N  --separacion SE  --diametro D\n"
           "         --k K --x X  --caudal-medio Q | --presion-entrada H  [opciones]\n"
           "       subunidad --disenar --uniformidad U --caudal-medio Q ...\n"
           "       subunidad --help | --version\n"
           "       subunidad --tabla [FICHERO] [--salida FICHERO] [--separador C]\n"
           "       subunidad --plantilla [--salida FICHERO] [--separador C]\n"
           "\n"
           "Calcula una subunidad de riego: la terciaria con sus laterales, cada lateral\n"
           "emisor a emisor con la presión de la terciaria en su salida. Da la presión y\n"
           "el caudal a la entrada, la presión en cada salida, la variación de caudal y\n"
           "las uniformidades de todos los emisores. Con --disenar elige de un catálogo\n"
           "los diámetros más baratos que cumplen la uniformidad objetivo.\n"
           "Las opciones se escriben --opcion valor o --opcion=valor; los números, con\n"
           "punto decimal o coma decimal.\n"
           "\n"
           "La terciaria:\n"
           "  --terciaria-salidas M       número de salidas (1 a 10000)\n"
           "  --terciaria-separacion SM   separación entre salidas, m\n"
           "  --terciaria-primero S0M     de la entrada a la primera salida, m\n"
           "                              (por omisión SM)\n"
           "  --terciaria-diametro DM     diámetro interior, mm\n"
           "  --terciaria-tramos D1:L1,D2:L2[,D3:L3]\n"
           "                              dos o tres tramos desde la entrada, el mayor\n"
           "                              primero: diámetro (mm) y longitud (m), con\n"
           "                              punto decimal\n"
           "  --terciaria-pendiente IM    pendiente, m/m, positiva si sube desde la entrada\n"
           "  --terciaria-rugosidad E     rugosidad absoluta, mm (por omisión 0.002)\n"
           "Los laterales (las opciones de perfil):\n"
           "  --longitud L, --numero-emisores N, --separacion SE, --primero S0,\n"
           "  --diametro D, --rugosidad E, --pendiente I, --conexion T, --tamano S, --fe F,\n"
           "  --k K, --x X, o --caudal-nominal QN y --presion-nominal HN\n"
           "  --a-ambos-lados L2[:I2]     un lateral a cada lado: el segundo, de longitud\n"
           "                              L2 (m) y pendiente I2 (por omisión, la del\n"
           "                              primero)\n"
           "La condición y las cifras:\n"
           "  --caudal-medio Q            caudal medio de todos los emisores, l/h\n"
           "  --presion-entrada H         presión a la entrada de la terciaria, m\n"
           "  --cv CV                     coeficiente de variación de fabricación\n"
           "                              (por omisión 0)\n"
           "  --emisores-planta E         emisores por planta (por omisión 1)\n"
           "  --uniformidad U             uniformidad de emisión objetivo (0 a 1)\n"
           "El diseño:\n"
           "  --disenar                   elige los diámetros de los laterales y de los\n"
           "                              tramos de la terciaria (sin darlos)\n"
           "  --catalogo FICHERO          catálogo CSV, una fila por tubo:\n"
           "                              nominal;diámetro interior[;precio por m]\n"
           "                              (por omisión, el del manual)\n"
           "  --tramos-max N              tramos de la terciaria, 1 a 3 (por omisión 3)\n"
           "Los ficheros:\n"
           "  --tabla-laterales FICHERO   una fila por lateral (CSV)\n"
           "  --emisores FICHERO          una fila por emisor (CSV)\n"
           "  --svg FICHERO               la terciaria y el mapa de presiones (SVG)\n"
           "  --separador C               separador de los CSV: ; con coma decimal (por\n"
           "                              omisión) o , con punto decimal; con --tabla,\n"
           "                              también tab\n"
           "Las tablas:\n"
           "  --tabla [FICHERO]           calcula cada fila de una tabla CSV (de la\n"
           "                              entrada estándar si no hay FICHERO o es -), una\n"
           "                              subunidad por fila: las columnas son estas\n"
           "                              opciones sin guiones (disenar, 1 o 0; catalogo,\n"
           "                              desde la carpeta actual; no --tabla-laterales,\n"
           "                              --emisores, --svg ni --separador); los\n"
           "                              resultados, las cifras y los tubos del informe\n"
           "  --plantilla                 escribe la tabla vacía, con su cabecera y una\n"
           "                              fila de ejemplo\n"
           "  --salida FICHERO            con --tabla o --plantilla, escribe la tabla en\n"
           "                              FICHERO\n"
           "  -h, --help                  muestra esta ayuda y termina\n"
           "  --version                   muestra la versión y termina\n"
           "\n"
           "Estado de salida:\n"
           "  0   fin normal\n"
           "  1   un valor fuera de su intervalo, un catálogo mal escrito, o una\n"
           "      presión que un lateral no alcanza (sus presiones se anulan antes de su\n"
           "      final); con --tabla, una fila o más con error\n"
           "  2   fallo aritmético en el cálculo (división por cero, raíz o logaritmo\n"
           "      de un negativo, desbordamiento)\n"
           "  3   no se pudo leer el catálogo o escribir la salida o un fichero; con\n"
           "      --tabla, leer la tabla\n"
           "  4   ninguna elección del catálogo cumple la uniformidad objetivo\n"
           "  64  argumento desconocido, o de más tras una opción; con --tabla, una\n"
           "      columna desconocida o repetida en la cabecera\n";
}

}  // namespace riego::subunidad
