/*
 * Turns computed figures into text for reports and CSV files, and picks round axis steps for
 * plots. Number formatting goes through fixed, which percent and csv_number build on;
 * uniformity_rows joins such strings into report_row lines. The functions share no state, so they
 * can be called in any order.
 */
#include "console/report_format.hpp"

#include <charconv>
#include <cmath>

#include "arith/double_ext.hpp"
#include "console/decimal_text.hpp"

namespace riego {

std::string fixed(double v, int decimals) { return fixed_text(v, decimals); }

std::string percent(double fraction) { return fixed(100.0 * fraction, 3); }

std::string uniformity_rows(const UniformityFigures& u) {
    std::string t;
    t += report_row("Caudal minimo (l/h)", fixed(u.q_min, 4));
    t += report_row("Caudal maximo (l/h)", fixed(u.q_max, 4));
    t += report_row("Emisores sin presion (h <= 0)", std::to_string(u.dry));
    t += report_row("Variacion de caudal qvar (%)", percent(u.qvar));
    t += report_row("Coeficiente de Christiansen CU (%)", percent(u.cu));
    t += report_row("Uniformidad de emision EU (%)", percent(u.eu),
                    "CV = " + fixed(u.cv, 3) + ", e = " + fixed(u.plant_emitters, -1));
    if (u.target) {
        const double margin = u.eu - *u.target;
        // The margin is in percentage points, negated when short: EU 0.88 against 0.90 prints
        // "faltan 2.000".
        t += report_row("Uniformidad objetivo (%)", percent(*u.target),
                        margin >= 0.0 ? "se cumple, margen " + percent(margin)
                                      : "no se cumple, faltan " + percent(-margin));
    }
    return t;
}

std::string report_row(std::string_view label, const std::string& value, std::string_view note) {
    std::string line = "  " + std::string(label);
    // Longer labels and values are not cut; they push the rest of the row right.
    if (line.size() < 40) line.append(40 - line.size(), ' ');
    if (value.size() < 12) line.append(12 - value.size(), ' ');
    line += value;
    if (!note.empty()) {
        line += "  ";
        line += note;
    }
    return line + "\n";
}

std::string csv_number(double v, char separator) {
    std::string text = fixed(v, -1);
    if (separator == ';') {
        for (char& ch : text) {
            if (ch == '.') ch = ',';
        }
    }
    return text;
}

void nice_range(double& lo, double& hi, double& step) {
    // Equal ends would give a zero step: 3 to 3 becomes 2 to 4, step 0.5.
    if (!(hi > lo)) {
        lo -= 1.0;
        hi += 1.0;
    }
    const double raw = (hi - lo) / 5.0;
    const double magnitude = power_double(10.0, std::floor(log10_double(raw)));
    const double r = raw / magnitude;
    // For 0 to 7, raw is 1.4 and magnitude 1, so step is 2 and hi becomes 8.
    step = (r <= 1.0 ? 1.0 : r <= 2.0 ? 2.0 : r <= 5.0 ? 5.0 : 10.0) * magnitude;
    lo = std::floor(lo / step) * step;
    hi = std::ceil(hi / step) * step;
}

int decimals_of(double step) {
    int d = 0;
    double scaled = step;
    // The relative tolerance absorbs rounding from the multiplications; 0.25 goes to 2.5, then 25,
    // giving 2.
    while (d < 6 && std::fabs(scaled - std::round(scaled)) > 1e-9 * scaled) {
        scaled *= 10.0;
        ++d;
    }
    return d;
}

}  // namespace riego
