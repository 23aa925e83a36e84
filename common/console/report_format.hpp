#pragma once
// The pieces of the reports, CSV files and pictures of the programs that
// take options: numbers by std::to_chars, exact and the same on every
// platform; a labelled row; the CSV's two conventions; an axis's round steps.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace riego {

// v with `decimals` digits after the point; the shortest that gives back
// the double when decimals < 0.
std::string fixed(double v, int decimals);

// A fraction as a percentage with three decimals.
std::string percent(double fraction);

// A labelled row: two spaces and the label padded to 40 columns, the value
// right-aligned in 12, then two spaces and the note, if any.
std::string report_row(std::string_view label, const std::string& value, std::string_view note = {});

// The rows of the emitter flows and the uniformity, alike in every report
// of emitters: the least and greatest flow, the dry emitters, qvar, CU, EU
// with its CV and emitters per plant, and the target with its margin.
struct UniformityFigures {
    double q_min, q_max;  // l/h
    std::int32_t dry;     // emitters with h <= 0
    double qvar, cu, eu;  // fractions
    double cv, plant_emitters;
    std::optional<double> target;  // EU to reach, a fraction
};
std::string uniformity_rows(const UniformityFigures& u);

// The shortest digits of v for a CSV: with a decimal comma when the
// separator is ';' (the Spanish spreadsheet convention), a point with ','.
std::string csv_number(double v, char separator);

// An axis range widened to round steps (1, 2 or 5 times a power of ten):
// lo and hi on multiples of step, five steps or so across. Power and log10
// are the suite's own, so that the picture is the same on every platform.
void nice_range(double& lo, double& hi, double& step);

// The decimals a tick label needs for the step: 0 for 5, 1 for 0.5, ...
int decimals_of(double step);

}  // namespace riego
