/*
 * Prints a lateral's results as two headed groups, the data and then the results. Tables of rows
 * hold the label, the field to read, the number format and the unit, and one function writes a row
 * from them. The kind of block decides where the diameter goes, whether the feeding point is shown
 * and how the pressure rows end.
 */
#include "results_screen.hpp"

#include "dialogue/heading.hpp"

namespace riego::laterales {
namespace {

// One row: " label" fixed(w,d) "unit", the label as it shows on the screen.
struct Row {
    const char* label;
    // A pointer to member lets one constant table serve every result passed in. It reaches float
    // fields only, so the integer n is written separately.
    float LateralResults::*value;
    // Field width and decimals: 13.6 with 7, 1 takes seven columns and shows one decimal.
    int w, d;
    const char* unit;
};

constexpr Row data_rows[] = {
    {" Caudal medio del emisor,        qa =", &LateralResults::qa, 7, 1, " l/h"},
    {" Presion media del emisor,       ha =", &LateralResults::ha, 7, 1, " m"},
    {" Longitud del lateral,           l  =", &LateralResults::L, 7, 1, " m"},
    {" Pendiente media del lateral,    i  =", &LateralResults::i, 7, 3, ""},
    {" Espaciamiento entre emisores,   Se =", &LateralResults::Se, 7, 1, " m"},
};
// This row and the next stand outside the tables because their place, or their presence, depends
// on the kind of block.
constexpr Row diameter_row{" Diametro interior,              di =", &LateralResults::di, 7, 1, " mm"};
constexpr Row feed_point_row{" Distancia al punto de conexion  x  =", &LateralResults::x, 7, 1, " m"};
constexpr Row hydraulic_rows[] = {
    {" Caudal total del lateral,       ql =", &LateralResults::ql, 7, 1, " l/h"},
    {" Velocidad del agua en tuberia,  v  =", &LateralResults::v, 7, 2, "  m/s"},
    {" Numero de Reynolds,             Re =", &LateralResults::Re, 7, 0, ""},
    {" Factor de friccion de Moody     f  =", &LateralResults::f, 7, 5, ""},
    {" Perdida de carga unitaria,      J  =", &LateralResults::J, 7, 5, "  m/m"},
    {" Perdida de carga emisor-lateral fe =", &LateralResults::fe, 5, 2, " m"},
    {" Coeficiente de Christiansen,    F  =", &LateralResults::F, 5, 3, ""},
    {" Perdida de carga unitaria total,J* =", &LateralResults::J_star, 7, 5, "  m/m"},
    {" Perdida de carga por rozamiento,hf =", &LateralResults::hf, 7, 2, "  m"},
};
// The units here are used for the intermediate feed only; the end-fed blocks write their own,
// followed by the regime.
constexpr Row pressure_rows[] = {
    {" Perdida carga total en lateral, dHl=", &LateralResults::dHl, 7, 2, " m"},
    {" Presion a la entrada de lateral,hm =", &LateralResults::hm, 7, 2, " m"},
    {" Presion minima en el lateral,   hn =", &LateralResults::hn, 7, 2, " m"},
};

void write_row(Console& c, const LateralResults& r, const Row& k) {
    write_record(c, k.label, fixed(k.w, k.d, r.*k.value), k.unit);
}

}  // namespace

void write_lateral_results(Console& c, const LateralResults& r, LateralBlock kind) {
    write_heading(c, "Datos");
    for (const Row& k : data_rows) write_row(c, r, k);
    write_record(c, " Numero de goteros,              n  =", integer(5, r.n));
    // The diameter is written exactly once per block: here when it was typed, or first under the
    // results when the search found it.
    if (kind != LateralBlock::found_diameter) write_row(c, r, diameter_row);

    write_heading(c, "Resultados");
    if (kind == LateralBlock::found_diameter) write_row(c, r, diameter_row);
    if (kind == LateralBlock::intermediate_feed) write_row(c, r, feed_point_row);
    for (const Row& k : hydraulic_rows) write_row(c, r, k);
    for (const Row& k : pressure_rows) {
        if (kind == LateralBlock::intermediate_feed) {
            write_row(c, r, k);
        } else {  // the regime that gave the value, in a 7-column field
            // Label, width and decimals still come from the row, but k.unit is replaced by text
            // that opens the parenthesis around the regime.
            write_record(c, k.label, fixed(k.w, k.d, r.*k.value), "  m  (", text(7, r.regime_label), ")");
        }
    }
    write_free(c, " ");
}

}  // namespace riego::laterales
