#include "options.hpp"

#include <charconv>
#include <cmath>
#include <functional>
#include <limits>

#include "arith/double_ext.hpp"
#include "console/command_line.hpp"
#include "hydraulics/multi_outlet.hpp"

namespace riego::perfil {
namespace {

// The largest lateral perfil takes: ten million emitters, three doubles each.
constexpr std::int32_t max_emitters = 10'000'000;

// An error of the command line: the line and its status.
struct Refusal {
    std::string line;
    int status;
};


Refusal usage(std::string line) { return {std::move(line), 64}; }

std::string see_help() { return "; vease perfil --help"; }

}  // namespace

std::optional<double> parse_number(std::string_view text) {
    std::string t(text);
    std::size_t p = 0;
    if (p < t.size() && (t[p] == '+' || t[p] == '-')) ++p;
    std::size_t digits = 0;
    while (p < t.size() && t[p] >= '0' && t[p] <= '9') ++p, ++digits;
    if (p < t.size() && (t[p] == '.' || t[p] == ',')) {
        t[p] = '.';
        ++p;
        while (p < t.size() && t[p] >= '0' && t[p] <= '9') ++p, ++digits;
    }
    if (digits == 0) return std::nullopt;
    if (p < t.size() && (t[p] == 'e' || t[p] == 'E')) {
        ++p;
        if (p < t.size() && (t[p] == '+' || t[p] == '-')) ++p;
        std::size_t e = 0;
        while (p < t.size() && t[p] >= '0' && t[p] <= '9') ++p, ++e;
        if (e == 0) return std::nullopt;
    }
    if (p != t.size()) return std::nullopt;
    const char* first = t.data() + (t[0] == '+' ? 1 : 0);
    double v = 0;
    const auto [end, ec] = std::from_chars(first, t.data() + t.size(), v);
    if (ec != std::errc{} || end != t.data() + t.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::int32_t count_of_length(double L, double Se) {
    // The doubles taken exactly into the extended type and divided there, as
    // every program of the suite counts its emitters from its floats.
    return whole_count(ext_of_double(L) / ext_of_double(Se));
}

namespace {

// The table of options: the name, whether it takes a value, and what it does
// with the value (an empty string when taken; else the refusal).
struct Parser {
    Options& o;
    bool length_given = false, count_given = false;
    int boundaries = 0;
    bool k_given = false, x_given = false, Se_given = false, D_given = false;
    bool nominal_q_given = false, nominal_h_given = false;

    static std::optional<Refusal> out_of_range(std::string_view name, std::string_view value,
                                               std::string_view rule) {
        return Refusal{std::string(name) + " = " + std::string(value) + " fuera de rango: " + std::string(rule), 1};
    }

    // A number, or the usage error that names the option.
    static std::optional<Refusal> number(std::string_view name, std::string_view value, double& v) {
        const auto parsed = parse_number(value);
        if (!parsed) {
            return usage(std::string(name) + ": \"" + argument_as_shown(value) + "\" no es un numero" + see_help());
        }
        v = *parsed;
        return std::nullopt;
    }

    static std::optional<Refusal> integer(std::string_view name, std::string_view value, std::int32_t& v) {
        double d = 0;
        if (auto r = number(name, value, d)) return r;
        if (d != std::floor(d) || std::fabs(d) > 2e9) {
            return usage(std::string(name) + ": \"" + argument_as_shown(value) + "\" no es un numero entero" + see_help());
        }
        v = static_cast<std::int32_t>(d);
        return std::nullopt;
    }

    std::optional<Refusal> positive(std::string_view name, std::string_view value, double& v) {
        if (auto r = number(name, value, v)) return r;
        if (!(v > 0.0)) return out_of_range(name, value, "debe ser mayor que 0");
        return std::nullopt;
    }

    std::optional<Refusal> take(std::string_view name, std::string_view value) {
        if (name == "--longitud") {
            length_given = true;
            double v = 0;
            if (auto r = positive(name, value, v)) return r;
            o.length = v;
            return std::nullopt;
        }
        if (name == "--numero-emisores") {
            count_given = true;
            std::int32_t v = 0;
            if (auto r = integer(name, value, v)) return r;
            if (v < 1 || v > max_emitters) return out_of_range(name, value, "debe estar entre 1 y 10000000");
            o.count = v;
            return std::nullopt;
        }
        if (name == "--separacion") { Se_given = true; return positive(name, value, o.Se); }
        if (name == "--primero") {
            double v = 0;
            if (auto r = number(name, value, v)) return r;
            if (!(v >= 0.0)) return out_of_range(name, value, "debe ser mayor o igual que 0");
            o.s0 = v;
            return std::nullopt;
        }
        if (name == "--diametro") { D_given = true; return positive(name, value, o.D); }
        if (name == "--rugosidad") {
            if (auto r = number(name, value, o.eps)) return r;
            if (!(o.eps >= 0.0)) return out_of_range(name, value, "debe ser mayor o igual que 0");
            return std::nullopt;
        }
        if (name == "--pendiente") {
            if (auto r = number(name, value, o.i)) return r;
            if (!(std::fabs(o.i) <= 1.0)) return out_of_range(name, value, "debe estar entre -1 y 1");
            return std::nullopt;
        }
        if (name == "--conexion" || name == "--tamano") {
            std::int32_t& v = name == "--conexion" ? o.connection_type : o.connection_size;
            if (auto r = integer(name, value, v)) return r;
            if (v < 1 || v > 3) return out_of_range(name, value, "debe ser 1, 2 o 3");
            return std::nullopt;
        }
        if (name == "--fe") {
            if (auto r = number(name, value, o.fe_typed)) return r;
            if (!(o.fe_typed >= 0.0)) return out_of_range(name, value, "debe ser mayor o igual que 0");
            return std::nullopt;
        }
        if (name == "--k") { k_given = true; return positive(name, value, o.k); }
        if (name == "--caudal-nominal") { nominal_q_given = true; return positive(name, value, o.nominal_q); }
        if (name == "--presion-nominal") { nominal_h_given = true; return positive(name, value, o.nominal_h); }
        if (name == "--x") {
            x_given = true;
            if (auto r = number(name, value, o.x)) return r;
            if (!(o.x > 0.0 && o.x <= 1.0)) return out_of_range(name, value, "debe ser mayor que 0 y no mayor que 1");
            return std::nullopt;
        }
        if (name == "--caudal-medio" || name == "--presion-entrada" || name == "--presion-final") {
            ++boundaries;
            o.boundary = name == "--caudal-medio"      ? Boundary::mean_flow
                         : name == "--presion-entrada" ? Boundary::inlet_head
                                                       : Boundary::far_end_head;
            if (name == "--presion-final") {
                if (auto r = number(name, value, o.boundary_value)) return r;
                if (!(std::fabs(o.boundary_value) <= 1000.0)) {
                    return out_of_range(name, value, "debe estar entre -1000 y 1000");
                }
                return std::nullopt;
            }
            if (auto r = positive(name, value, o.boundary_value)) return r;
            if (!(o.boundary_value <= 1000.0)) {
                return out_of_range(name, value, "debe ser mayor que 0 y no mayor que 1000");
            }
            return std::nullopt;
        }
        if (name == "--alimentacion") {
            if (value == "extremo") { o.feed = Feed::end; return std::nullopt; }
            if (value == "optima") { o.feed = Feed::optimal; return std::nullopt; }
            const auto v = parse_number(value);
            if (!v) {
                return usage("--alimentacion: \"" + argument_as_shown(value) +
                             "\" no es extremo, optima ni una distancia" + see_help());
            }
            if (!(*v >= 0.0)) return out_of_range(name, value, "debe ser mayor o igual que 0");
            o.feed = *v == 0.0 ? Feed::end : Feed::at;
            o.feed_at = *v;
            return std::nullopt;
        }
        if (name == "--cv") {
            if (auto r = number(name, value, o.cv)) return r;
            if (!(o.cv >= 0.0 && o.cv < 1.0)) return out_of_range(name, value, "debe estar entre 0 y 1, sin 1");
            return std::nullopt;
        }
        if (name == "--emisores-planta") {
            if (auto r = number(name, value, o.plant_emitters)) return r;
            if (!(o.plant_emitters >= 1.0 && o.plant_emitters <= 1000.0)) {
                return out_of_range(name, value, "debe estar entre 1 y 1000");
            }
            return std::nullopt;
        }
        if (name == "--uniformidad") {
            double v = 0;
            if (auto r = number(name, value, v)) return r;
            if (!(v > 0.0 && v <= 1.0)) return out_of_range(name, value, "debe ser mayor que 0 y no mayor que 1");
            o.target = v;
            return std::nullopt;
        }
        if (name == "--emisores" || name == "--svg") {
            if (value.empty()) return usage(std::string(name) + ": falta el nombre del fichero" + see_help());
            (name == "--emisores" ? o.csv_path : o.svg_path) = std::string(value);
            return std::nullopt;
        }
        if (name == "--separador") {
            if (value != ";" && value != ",") {
                return out_of_range(name, value, "debe ser ; o ,");
            }
            o.separator = value[0];
            return std::nullopt;
        }
        return usage("argumento desconocido: \"" + argument_as_shown(name) + "\"" + see_help());
    }

    static bool known(std::string_view name) {
        constexpr std::string_view names[] = {
            "--longitud", "--numero-emisores", "--separacion", "--primero", "--diametro",
            "--rugosidad", "--pendiente", "--conexion", "--tamano", "--fe", "--k", "--x",
            "--caudal-medio", "--presion-entrada", "--presion-final", "--alimentacion", "--cv",
            "--emisores-planta", "--uniformidad", "--emisores", "--svg", "--separador",
            "--caudal-nominal", "--presion-nominal"};
        for (const auto n : names) {
            if (n == name) return true;
        }
        return false;
    }

    // What the options need together, once all are read.
    std::optional<Refusal> complete() {
        if (length_given == count_given) {
            return usage(std::string(length_given ? "--longitud y --numero-emisores se excluyen"
                                                  : "falta --longitud o --numero-emisores") + see_help());
        }
        if (!Se_given) return usage("falta --separacion" + see_help());
        if (!D_given) return usage("falta --diametro" + see_help());
        if (!x_given) return usage("falta --x" + see_help());
        if (nominal_q_given != nominal_h_given) {
            return usage("--caudal-nominal y --presion-nominal van juntas" + see_help());
        }
        if (k_given && nominal_q_given) {
            return usage("--k y --caudal-nominal se excluyen" + see_help());
        }
        if (!k_given && !nominal_q_given) return usage("falta --k (o --caudal-nominal y --presion-nominal)" + see_help());
        // The emitter's nominal flow at its nominal head fixes k = q / h^x,
        // with the suite's power.
        if (nominal_q_given) o.k = o.nominal_q / power_double(o.nominal_h, o.x);
        if (boundaries != 1) {
            return usage(std::string(boundaries == 0 ? "falta" : "sobra") +
                         " una condicion: una sola de --caudal-medio, --presion-entrada o --presion-final" +
                         see_help());
        }
        if (o.length) {
            if (!(*o.length >= o.Se)) {
                return Refusal{"--longitud fuera de rango: debe ser al menos una separacion (--separacion)", 1};
            }
            const std::int32_t n = count_of_length(*o.length, o.Se);
            if (n > max_emitters) return Refusal{"--longitud fuera de rango: mas de 10000000 emisores", 1};
            o.count = n;
        }
        if (o.feed == Feed::at) {
            const double last = o.s0.value_or(o.Se) + static_cast<double>(*o.count - 1) * o.Se;
            if (!(o.feed_at <= last)) {
                return Refusal{"--alimentacion fuera de rango: debe estar entre 0 y el ultimo emisor", 1};
            }
        }
        return std::nullopt;
    }
};

}  // namespace

Parsed parse_options(const std::vector<std::string>& arguments) {
    Parsed p;
    if (arguments.size() == 2 && (arguments[1] == "--help" || arguments[1] == "-h")) {
        p.what = Parsed::What::help;
        return p;
    }
    if (arguments.size() == 2 && arguments[1] == "--version") {
        p.what = Parsed::What::version;
        return p;
    }
    Parser parser{p.options};
    const auto refuse = [&](const Refusal& r) {
        p.what = Parsed::What::error;
        p.error = r.line;
        p.status = r.status;
        return p;
    };
    for (std::size_t a = 1; a < arguments.size(); ++a) {
        const std::string& argument = arguments[a];
        if (argument == "--help" || argument == "-h" || argument == "--version") {
            return refuse(usage(argument + " va sola, sin mas argumentos" + see_help()));
        }
        const std::size_t equals = argument.find('=');
        const std::string name = argument.substr(0, equals);
        if (argument.rfind("--", 0) != 0 || !Parser::known(name)) {
            return refuse(usage("argumento desconocido: \"" + argument_as_shown(argument) + "\"" + see_help()));
        }
        std::string value;
        if (equals != std::string::npos) {
            value = argument.substr(equals + 1);
        } else if (a + 1 < arguments.size()) {
            value = arguments[++a];
        } else {
            return refuse(usage(name + ": falta su valor" + see_help()));
        }
        if (auto r = parser.take(name, value)) return refuse(*r);
    }
    if (arguments.size() < 2) return refuse(usage("faltan los datos del lateral" + see_help()));
    if (auto r = parser.complete()) return refuse(*r);
    return p;
}

}  // namespace riego::perfil

namespace riego::perfil {

#ifndef RIEGO_VERSION
#error "the build gives the suite's version as RIEGO_VERSION"
#endif

std::string version_text() { return "perfil (riego localizado) " RIEGO_VERSION "\n"; }

std::string help_utf8() {
    return "Uso: perfil --longitud L | --numero-emisores N  --separacion SE  --diametro D\n"
           "              --k K --x X  --caudal-medio Q | --presion-entrada H | --presion-final H\n"
           "              [otras opciones]\n"
           "       perfil --help | --version\n"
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
           "                        o , con punto decimal\n"
           "  -h, --help            muestra esta ayuda y termina\n"
           "  --version             muestra la versión y termina\n"
           "\n"
           "Estado de salida:\n"
           "  0   fin normal\n"
           "  1   un valor fuera de su intervalo, o una condición que esos datos no\n"
           "      alcanzan (las presiones se anulan antes del final del lateral)\n"
           "  2   fallo aritmético en el cálculo (división por cero, raíz o logaritmo\n"
           "      de un negativo, desbordamiento)\n"
           "  3   no se pudo leer la entrada o escribir la salida\n"
           "  64  argumento desconocido, o de más tras una opción\n";
}

}  // namespace riego::perfil
