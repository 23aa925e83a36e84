#pragma once
// The options of a lateral computed emitter by emitter, as perfil takes
// them and subunidad takes them for its laterals: the geometry, the pipe,
// the connection, the emitter law, the boundary, the uniformity figures and
// the per-emitter CSV and the picture.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hydraulics/lateral_profile.hpp"
#include "options/long_options.hpp"

namespace riego {

struct ProfileOptions {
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
    double cv = 0;                      // --cv
    double plant_emitters = 1;          // --emisores-planta
    std::optional<double> target;       // --uniformidad
    std::string csv_path, svg_path;     // --emisores, --svg
    char separator = ';';               // --separador
};

// The largest number of emitters computed: ten million, three doubles each.
inline constexpr std::int32_t max_emitters = 10'000'000;

// The emitter count of a lateral of length L with spacing Se by the suite's
// count rule (multi_outlet.hpp's whole_count), on the doubles' quotient.
std::int32_t count_of_length(double L, double Se);

// The names of the options above; `boundaries` those of the boundary the
// program takes (--caudal-medio, --presion-entrada, --presion-final).
std::vector<std::string_view> profile_option_names(std::span<const std::string_view> boundaries);

// Reads the options one by one, then checks what they need together.
struct ProfileOptionReader {
    const OptionChecks& checks;
    ProfileOptions& o;
    std::span<const std::string_view> boundaries;
    bool require_diameter = true;
    bool length_given = false, count_given = false;
    int boundaries_given = 0;
    bool k_given = false, x_given = false, Se_given = false, D_given = false;
    bool nominal_q_given = false, nominal_h_given = false;

    // The refusal of the value, or none; the name must be one of profile_option_names.
    Refused take(std::string_view name, std::string_view value);
    // Once all are read: the count from the length, k from the nominal
    // emitter, and the refusals of what is missing or clashes.
    Refused complete();
};

}  // namespace riego
