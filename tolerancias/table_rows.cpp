/*
 * Turns a table row into the tolerances of one subunit: cells are read and checked, then
 * calculated under a guard, and the results are written only if both steps succeed. The text
 * returned is the error, empty on success.
 */
#include "table_rows.hpp"

#include <string_view>

#include "dialogue/value_ranges.hpp"
#include "table/row_guard.hpp"
#include "tolerances.hpp"

namespace riego::tolerancias {
namespace {

// The values index the arrays below, so all three keep one order: caudal is 2, and its example is
// "4".
enum Input : std::size_t { uniformidad, cv, caudal, emisores_planta, x, k };
constexpr std::string_view inputs[] = {"uniformidad", "cv", "caudal", "emisores_planta", "x", "k"};
constexpr std::string_view example[] = {"0.9", "0.05", "4", "2", "0.5", "1.26"};

enum Result : std::size_t { qns, ha, hns, dh, dhl };
constexpr std::string_view results[] = {"qns", "ha", "hns", "dh", "dhl"};

std::string tolerance_row(const TableRow& row, RowResults& out) {
    RowReader in(row);
    ToleranceData d;
    d.CU = in.real(uniformidad);
    in.check(fraction_above_zero("uniformidad", d.CU));
    d.CV = in.real(cv);
    in.check(fraction_below_one("cv", d.CV));
    d.qa = in.real(caudal);
    in.check(greater_than_zero("caudal", d.qa));
    d.e = in.integer(emisores_planta);
    in.check(at_least("emisores_planta", d.e, 1));
    d.x = in.real(x);
    in.check(fraction_above_zero("x", d.x));
    d.k = in.real(k);
    in.check(greater_than_zero("k", d.k));
    // This must come before the calculation, which checks nothing itself: a k of 0 would divide by
    // zero.
    if (!in.ok()) return in.error();

    Tolerances t;
    auto calculate = [&] { t = compute_tolerances(d); };
    std::string fault = guarded(calculate);
    if (!fault.empty()) return fault;
    out.real(qns, t.qns);
    out.real(ha, t.ha);
    out.real(hns, t.hns);
    out.real(dh, t.dH);
    out.real(dhl, t.dHl);
    return {};
}

}  // namespace

const TableProgram tolerance_table{"tolerancias", inputs, example, results, tolerance_row};

}  // namespace riego::tolerancias
