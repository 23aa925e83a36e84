/*
 * Reads the options that describe a lateral, its emitters and its outputs, in two stages that
 * share the reader's option record and its marks of what was given. The first stage takes one
 * option at a time, in whatever order they come, and checks each value alone. The second must run
 * once after the last option: it checks the combinations and derives the emitter coefficient and
 * the emitter count where they were not typed. Until it accepts, those two fields may be unset or
 * stale.
 */
#include "options/profile_options.hpp"

#include <cmath>

#include "arith/double_ext.hpp"
#include "console/command_line.hpp"
#include "hydraulics/multi_outlet.hpp"

namespace riego {

// Shares the rounding rule of whole_count: 100 / 0.1 falls just short of 1000 because 0.1 is
// stored slightly high, and counts as 1000, while 100 / 0.3 = 333.33 counts as 333.
std::int32_t count_of_length(double L, double Se) {
    // The doubles taken exactly into the extended type and divided there, as
    // every program of the suite counts its emitters from its floats.
    return whole_count(ext_of_double(L) / ext_of_double(Se));
}

// Each program passes the boundary conditions it accepts, so the others are refused as unknown
// names before take() sees them. The result holds views, so the text behind the boundaries must
// outlive it.
std::vector<std::string_view> profile_option_names(std::span<const std::string_view> boundaries) {
    std::vector<std::string_view> names = {
        "--longitud", "--numero-emisores", "--separacion", "--primero", "--diametro",
        "--rugosidad", "--pendiente", "--conexion", "--tamano", "--fe", "--k", "--x",
        "--cv", "--emisores-planta", "--uniformidad", "--emisores", "--svg", "--separador",
        "--caudal-nominal", "--presion-nominal"};
    names.insert(names.end(), boundaries.begin(), boundaries.end());
    return names;
}

// Each branch ends in a return. The given marks are set before the value is checked, which does no
// harm since a refusal ends the reading; complete() relies on them to tell a typed option from an
// untouched field. A repeated option overwrites its earlier value, except that boundary conditions
// are counted.
Refused ProfileOptionReader::take(std::string_view name, std::string_view value) {
    const OptionChecks& c = checks;
    if (name == "--longitud") {
        length_given = true;
        double v = 0;
        if (auto r = c.positive(name, value, v)) return r;
        o.length = v;
        return std::nullopt;
    }
    if (name == "--numero-emisores") {
        count_given = true;
        std::int32_t v = 0;
        if (auto r = c.integer(name, value, v)) return r;
        if (v < 1 || v > max_emitters) return c.out_of_range(name, value, "debe estar entre 1 y 10000000");
        o.count = v;
        return std::nullopt;
    }
    if (name == "--separacion") { Se_given = true; return c.positive(name, value, o.Se); }
    if (name == "--primero") {
        double v = 0;
        if (auto r = c.not_negative(name, value, v)) return r;
        o.s0 = v;
        return std::nullopt;
    }
    if (name == "--diametro") { D_given = true; return c.positive(name, value, o.D); }
    if (name == "--rugosidad") return c.not_negative(name, value, o.eps);
    if (name == "--pendiente") {
        if (auto r = c.number(name, value, o.i)) return r;
        if (!(std::fabs(o.i) <= 1.0)) return c.out_of_range(name, value, "debe estar entre -1 y 1");
        return std::nullopt;
    }
    if (name == "--conexion" || name == "--tamano") {
        // Both options are menu numbers from 1 to 3, so one reference picks the field and the
        // check is shared.
        std::int32_t& v = name == "--conexion" ? o.connection_type : o.connection_size;
        if (auto r = c.integer(name, value, v)) return r;
        if (v < 1 || v > 3) return c.out_of_range(name, value, "debe ser 1, 2 o 3");
        return std::nullopt;
    }
    if (name == "--fe") return c.not_negative(name, value, o.fe_typed);
    if (name == "--k") { k_given = true; return c.positive(name, value, o.k); }
    if (name == "--caudal-nominal") { nominal_q_given = true; return c.positive(name, value, o.nominal_q); }
    if (name == "--presion-nominal") { nominal_h_given = true; return c.positive(name, value, o.nominal_h); }
    if (name == "--x") {
        x_given = true;
        if (auto r = c.number(name, value, o.x)) return r;
        if (!(o.x > 0.0 && o.x <= 1.0)) return c.out_of_range(name, value, "debe ser mayor que 0 y no mayor que 1");
        return std::nullopt;
    }
    if (name == "--caudal-medio" || name == "--presion-entrada" || name == "--presion-final") {
        // A counter rather than a mark, so that complete() can refuse two conditions, or the same
        // one given twice.
        ++boundaries_given;
        o.boundary = name == "--caudal-medio"      ? Boundary::mean_flow
                     : name == "--presion-entrada" ? Boundary::inlet_head
                                                   : Boundary::far_end_head;
        // The far-end head may be zero or negative, so only its magnitude is limited; the mean
        // flow and the inlet head must be above zero.
        if (name == "--presion-final") {
            if (auto r = c.number(name, value, o.boundary_value)) return r;
            if (!(std::fabs(o.boundary_value) <= 1000.0)) {
                return c.out_of_range(name, value, "debe estar entre -1000 y 1000");
            }
            return std::nullopt;
        }
        if (auto r = c.positive(name, value, o.boundary_value)) return r;
        if (!(o.boundary_value <= 1000.0)) {
            return c.out_of_range(name, value, "debe ser mayor que 0 y no mayor que 1000");
        }
        return std::nullopt;
    }
    if (name == "--cv") {
        if (auto r = c.number(name, value, o.cv)) return r;
        if (!(o.cv >= 0.0 && o.cv < 1.0)) return c.out_of_range(name, value, "debe estar entre 0 y 1, sin 1");
        return std::nullopt;
    }
    if (name == "--emisores-planta") {
        if (auto r = c.number(name, value, o.plant_emitters)) return r;
        if (!(o.plant_emitters >= 1.0 && o.plant_emitters <= 1000.0)) {
            return c.out_of_range(name, value, "debe estar entre 1 y 1000");
        }
        return std::nullopt;
    }
    if (name == "--uniformidad") {
        double v = 0;
        if (auto r = c.number(name, value, v)) return r;
        if (!(v > 0.0 && v <= 1.0)) return c.out_of_range(name, value, "debe ser mayor que 0 y no mayor que 1");
        o.target = v;
        return std::nullopt;
    }
    if (name == "--emisores") return c.file(name, value, o.csv_path);
    if (name == "--svg") return c.file(name, value, o.svg_path);
    if (name == "--separador") {
        // Comparing the whole text also ensures a single character, so value[0] below exists and
        // nothing after it is dropped.
        if (value != ";" && value != ",") return c.out_of_range(name, value, "debe ser ; o ,");
        o.separator = value[0];
        return std::nullopt;
    }
    return c.usage("argumento desconocido: \"" + argument_as_shown(name) + "\"");
}

// Runs after the reading, since these rules involve several options. The order matters: Se and x
// must be known to be given before the count and k are derived from them.
Refused ProfileOptionReader::complete() {
    const OptionChecks& c = checks;
    // Equal marks mean both or neither; the message then tells the two cases apart.
    if (length_given == count_given) {
        return c.usage(length_given ? "--longitud y --numero-emisores se excluyen"
                                    : "falta --longitud o --numero-emisores");
    }
    if (!Se_given) return c.usage("falta --separacion");
    if (require_diameter && !D_given) return c.usage("falta --diametro");
    // Required whichever way k is given, because the nominal pair is turned into k with it: a flow
    // of 4 at a head of 10 with x = 0.5 gives k = 4 / 3.162 = 1.265.
    if (!x_given) return c.usage("falta --x");
    // One of the pair alone cannot fix k, so unequal marks are refused here, and the tests below
    // need look only at the flow's mark.
    if (nominal_q_given != nominal_h_given) return c.usage("--caudal-nominal y --presion-nominal van juntas");
    if (k_given && nominal_q_given) return c.usage("--k y --caudal-nominal se excluyen");
    if (!k_given && !nominal_q_given) return c.usage("falta --k (o --caudal-nominal y --presion-nominal)");
    // The emitter's nominal flow at its nominal head fixes k = q / h^x,
    // with the suite's power.
    if (nominal_q_given) o.k = o.nominal_q / power_double(o.nominal_h, o.x);
    if (boundaries_given != 1) {
        std::string names;
        for (std::size_t b = 0; b < boundaries.size(); ++b) {
            // Joins the names as a Spanish list: nothing before the first, " o " before the last
            // and a comma before the others, as in "a, b o c".
            names += b == 0 ? "" : b + 1 == boundaries.size() ? " o " : ", ";
            names += boundaries[b];
        }
        return c.usage(std::string(boundaries_given == 0 ? "falta" : "sobra") + " una condicion: una sola de " +
                       names);
    }
    if (o.length) {
        // With the length at least one spacing the quotient is 1 or more, so the derived count is
        // never zero, which christiansen_factor could not divide by.
        if (!(*o.length >= o.Se)) {
            return OptionRefusal{"--longitud fuera de rango: debe ser al menos una separacion (--separacion)", 1};
        }
        const std::int32_t n = count_of_length(*o.length, o.Se);
        // The same limit that --numero-emisores has, applied here because a count derived from the
        // length did not pass through that check.
        if (n > max_emitters) return OptionRefusal{"--longitud fuera de rango: mas de 10000000 emisores", 1};
        // From here on the count is set whichever of the two options was typed; the typed length
        // is kept as it was, not rounded to whole spacings.
        o.count = n;
    }
    return std::nullopt;
}

}  // namespace riego
