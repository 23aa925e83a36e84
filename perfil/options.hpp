#pragma once
// perfil's command line: GNU-style long options (--longitud 100 or
// --longitud=100), numbers with a decimal point or a decimal comma. Every
// value is checked before anything is computed or written.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hydraulics/lateral_profile.hpp"

namespace riego::perfil {

enum class Feed { end, at, optimal };

struct Options {
    std::optional<double> length;       // --longitud, m
    std::optional<std::int32_t> count;  // --numero-emisores
    double Se = 0;                      // --separacion, m
    std::optional<double> s0;           // --primero, m (Se when not given)
    double D = 0;                       // --diametro, mm
    double eps = 0.002;                 // --rugosidad, mm
    double i = 0;                       // --pendiente, m/m
    std::int32_t connection_type = 2;   // --conexion
    std::int32_t connection_size = 2;   // --tamano (type 1)
    double fe_typed = 0;                // --fe (type 3), m
    double k = 0, x = 0;                // --k, --x
    double nominal_q = 0, nominal_h = 0;  // --caudal-nominal, --presion-nominal: k = q / h^x
    Boundary boundary = Boundary::mean_flow;
    double boundary_value = 0;
    Feed feed = Feed::end;
    double feed_at = 0;                 // --alimentacion A, m
    double cv = 0;                      // --cv
    double plant_emitters = 1;          // --emisores-planta
    std::optional<double> target;       // --uniformidad
    std::string csv_path, svg_path;     // --emisores, --svg
    char separator = ';';               // --separador
};

// What the command line asks for: the calculation, or the help or the
// version, or the one line of an error with its exit status.
struct Parsed {
    enum class What { run, help, version, error } what = What::run;
    Options options;
    std::string error;  // the line, without the program's name and the newline
    int status = 0;     // 64 for usage, 1 for a value out of range
};

Parsed parse_options(const std::vector<std::string>& arguments);

// A number as an option takes it: optional sign, digits with one decimal
// point or decimal comma, an optional exponent; nothing else around it.
std::optional<double> parse_number(std::string_view text);

// The emitter count of a lateral of length L with spacing Se by the suite's
// count rule (multi_outlet.hpp's whole_count), on the doubles' quotient.
std::int32_t count_of_length(double L, double Se);

// The line of --version.
std::string version_text();

// The help text, in UTF-8.
std::string help_utf8();

}  // namespace riego::perfil
