/*
 * Turns one table row into the lateral's four coefficients. coefficient_row reads and checks the
 * columns into a fresh Values, runs the calculations under a guard and writes the results by
 * index. An empty returned string means success; other text is the row's error. coefficient_table
 * ties this function to the column names.
 */
#include "table_rows.hpp"

#include <string_view>

#include "dialogue/value_ranges.hpp"
#include "table/row_guard.hpp"
#include "coefficients.hpp"

namespace riego::coeficientes {
namespace {

// Enumerators index inputs by position, so both orders must agree; fe_typed avoids a clash with
// Result's fe.
enum Input : std::size_t { longitud, separacion, caudal, conexion, tamano, diametro, fe_typed };
constexpr std::string_view inputs[] = {"longitud", "separacion", "caudal", "conexion", "tamano", "diametro", "fe"};
constexpr std::string_view example[] = {"100", "1", "4", "1", "2", "16", ""};

enum Result : std::size_t { n, coef_f, fe, k };
constexpr std::string_view results[] = {"n", "coef_f", "fe", "k"};

std::string coefficient_row(const TableRow& row, RowResults& out) {
    RowReader in(row);
    Values v;  // a fresh program's
    v.L = in.real(longitud);
    in.check(greater_than_zero("longitud", v.L));
    v.Se = in.real(separacion);
    in.check(greater_than_zero("separacion", v.Se));
    v.q = in.real(caudal);
    in.check(greater_than_zero("caudal", v.q));
    in.check(one_spacing_at_least(v.L, v.Se, "longitud", "separacion"));
    v.type = in.integer(conexion);
    in.check(one_of("conexion", v.type, 1, 3));
    // In-line connections read none of the three optional columns, leaving their fields zero.
    if (v.type == microtube) {
        v.fe = in.real(fe_typed);
        in.check(not_negative("fe", v.fe));
    } else if (v.type == on_line) {
        v.size = in.integer(tamano);
        in.check(one_of("tamano", v.size, 1, 3));
        v.di = in.real(diametro);
        in.check(greater_than_zero("diametro", v.di));
    }
    // Stops here so that a rejected Se never reaches the division in other_losses.
    if (!in.ok()) return in.error();

    auto calculate = [&] {
        count_emitters(v);
        connection_loss(v);
        other_losses(v);
    };
    // A fault returns before any result is written.
    std::string fault = guarded(calculate);
    if (!fault.empty()) return fault;
    out.integer(n, v.n);
    out.real(coef_f, v.F);
    out.real(fe, v.fe);
    out.real(k, v.k);
    return {};
}

}  // namespace

const TableProgram coefficient_table{"coeficientes", inputs, example, results, coefficient_row};

}  // namespace riego::coeficientes
