/*
 * Runs the lateral calculations on table rows instead of the dialogue. A row is read and checked
 * into the same working values the dialogue fills, the emitters are counted, the chosen
 * calculation runs under a guard, and its results go to the output columns. An input error or a
 * calculation fault is returned as text before any result is written; an empty string means the
 * row succeeded.
 */
#include "table_rows.hpp"

#include <cstdint>
#include <string_view>

#include "dialogue/solver_messages.hpp"
#include "dialogue/value_ranges.hpp"
#include "hydraulics/friction.hpp"
#include "hydraulics/multi_outlet.hpp"
#include "table/row_guard.hpp"
#include "data_entry.hpp"
#include "end_fed.hpp"
#include "intermediate_fed.hpp"
#include "lateral_results.hpp"
#include "working_values.hpp"

namespace riego::laterales {
namespace {

// The enumerators index the inputs array, so both must keep the same order, and example must
// follow it too. fe_typed is named apart from the result fe because unscoped enumerators share
// this namespace.
enum Input : std::size_t {
    calculo, longitud, separacion, caudal, presion, conexion, tamano, fe_typed, diametro, dhl_admisible, pendiente
};
constexpr std::string_view inputs[] = {"calculo", "longitud", "separacion", "caudal",
                                       "presion", "conexion", "tamano", "fe",
                                       "diametro", "dhl_admisible", "pendiente"};
// A calculation 1 row: it gives a diameter of 13.6 and leaves dhl_admisible blank, since that cell
// is read for calculation 2 only.
constexpr std::string_view example[] = {"1", "100", "1", "4", "10", "2", "", "", "13.6", "", "0"};

// Same order as the results array below; a column added to one must be added to the other at the
// same place.
enum Result : std::size_t { qa, n, di, x, ql, v, re, f, j, fe, coef_f, j_total, hf, dhl, hm, hn, regimen };
constexpr std::string_view results[] = {"qa", "n",      "di",      "x",  "ql",  "v",  "re", "f",      "j",
                                        "fe", "coef_f", "j_total", "hf", "dhl", "hm", "hn", "regimen"};

constexpr std::int32_t diameter_given = 1, loss_given = 2, intermediate = 3;

// The lateral of a row, as the dialogue's data entry and prompt take it.
struct LateralRow {
    // Each row starts from fresh values, so nothing carries over from the row before, whereas the
    // dialogue keeps its values between calculations.
    std::int32_t calculation = 0;
    WorkingValues w;
    DataEntryValues own;
    float first = 0;  // the diameter, or the admissible loss
};

// Checks do not return early: reading goes on to the last cell, and the caller must test in.ok()
// before using the lateral.
LateralRow read_lateral(RowReader& in) {
    LateralRow r;
    WorkingValues& w = r.w;
    r.calculation = in.integer(calculo);
    in.check(one_of("calculo", r.calculation, 1, 3));
    w.L = in.real(longitud);
    in.check(greater_than_zero("longitud", w.L));
    w.Se = in.real(separacion);
    in.check(greater_than_zero("separacion", w.Se));
    r.own.q = in.real(caudal);
    in.check(greater_than_zero("caudal", r.own.q));
    w.ha = in.real(presion);
    in.check(greater_than_zero("presion", w.ha));
    // Guarantees at least one whole spacing, which keeps n - 1 above zero when the intermediate
    // feed divides by it.
    in.check(one_spacing_at_least(w.L, w.Se, "longitud", "separacion"));
    w.connection_type = in.integer(conexion);
    in.check(one_of("conexion", w.connection_type, 1, 3));
    // tamano is read only for an on-line connection and fe only for a microtube; for the in-line
    // one, fe is set later, in lateral_row.
    if (w.connection_type == on_line) {
        w.connection_size = in.integer(tamano);
        in.check(one_of("tamano", w.connection_size, 1, 3));
    } else if (w.connection_type == microtube) {
        w.fe = in.real(fe_typed);
        in.check(not_negative("fe", w.fe));
    }
    // One cell or the other supplies the first value. The index also picks the name for the check,
    // so a message cites the column actually read.
    const std::size_t first = r.calculation == loss_given ? dhl_admisible : diametro;
    r.first = in.real(first);
    in.check(greater_than_zero(inputs[first], r.first));
    w.i = in.real(pendiente);
    return r;
}

void write_results(const LateralResults& r, std::int32_t calculation, RowResults& out) {
    out.real(qa, r.qa);
    out.integer(n, r.n);
    out.real(di, r.di);
    // For end-fed calculations x is only the zero it was initialised with, so the column is not
    // written.
    if (calculation == intermediate) out.real(x, r.x);
    out.real(ql, r.ql);
    out.real(v, r.v);
    out.real(re, r.Re);
    out.real(f, r.f);
    out.real(j, r.J);
    out.real(fe, r.fe);
    out.real(coef_f, r.F);
    out.real(j_total, r.J_star);
    out.real(hf, r.hf);
    out.real(dhl, r.dHl);
    out.real(hm, r.hm);
    out.real(hn, r.hn);
    // Trailing blanks are trimmed for the table. The empty test must come first, as the
    // intermediate feed has no label and back() needs a character.
    std::string_view label = r.regime_label;
    while (!label.empty() && label.back() == ' ') label.remove_suffix(1);
    out.text(regimen, label);
}

std::string lateral_row(const TableRow& row, RowResults& out) {
    RowReader in(row);
    LateralRow lateral = read_lateral(in);
    if (!in.ok()) return in.error();
    WorkingValues& w = lateral.w;
    const CollectedMessages messages{out.avisos, laterales_brent_limit_text};
    LateralResults r;
    // What the dialogue does from the data entry on: the emitters counted,
    // the in-line fe, the tolerance stored, the emitters of the
    // calculation, the calculation.
    auto calculate = [&] {
        // The row gives q but no ql, and the intermediate emitters are derived from w.ql, so this
        // count has to come before the switch.
        count_emitters(w, lateral.own);
        if (w.connection_type == in_line) w.fe = in_line_fe;
        w.tolerance = solver_tolerance;
        switch (lateral.calculation) {
            case diameter_given: r = end_fed_pressures(w, end_fed_emitters(w), lateral.first, messages); break;
            case loss_given:
                // The dialogue types the loss straight into dHl_adm; here it is copied, so the
                // working values hold it before the search starts.
                w.dHl_adm = lateral.first;
                r = end_fed_diameter(w, end_fed_emitters(w), lateral.first, messages);
                break;
            // read_lateral admits only 1 to 3, so what reaches this branch is the intermediate
            // feed.
            default: r = intermediate_fed_pressures(w, intermediate_emitters(w), lateral.first, messages); break;
        }
    };
    // On a fault r may still hold its initial zeros, so the row ends here with the text and no
    // result columns.
    std::string fault = guarded(calculate);
    if (!fault.empty()) return fault;
    write_results(r, lateral.calculation, out);
    return {};
}

}  // namespace

const TableProgram lateral_table{"laterales", inputs, example, results, lateral_row};

}  // namespace riego::laterales
