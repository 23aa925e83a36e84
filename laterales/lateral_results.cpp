#include "lateral_results.hpp"

namespace riego {
namespace {

// One row: " label" fixed(w,d) "unit", the label as it shows on the screen.
struct row {
    const char* label;
    float lateral_results::*value;
    int w, d;
    const char* unit;
};

constexpr row data_rows[] = {
    {" Caudal medio del emisor,        qa =", &lateral_results::qa, 7, 1, " l/h"},
    {" Presion media del emisor,       ha =", &lateral_results::ha, 7, 1, " m"},
    {" Longitud del lateral,           l  =", &lateral_results::L, 7, 1, " m"},
    {" Pendiente media del lateral,    i  =", &lateral_results::i, 7, 3, ""},
    {" Espaciamiento entre emisores,   Se =", &lateral_results::Se, 7, 1, " m"},
};
constexpr row diameter_row{" Diametro interior,              di =", &lateral_results::di, 7, 1, " mm"};
constexpr row feed_point_row{" Distancia al punto de conexion  x  =", &lateral_results::x, 7, 1, " m"};
constexpr row hydraulic_rows[] = {
    {" Caudal total del lateral,       ql =", &lateral_results::ql, 7, 1, " l/h"},
    {" Velocidad del agua en tuberia,  v  =", &lateral_results::v, 7, 2, "  m/s"},
    {" Numero de Reynolds,             Re =", &lateral_results::Re, 7, 0, ""},
    {" Factor de friccion de Moody     f  =", &lateral_results::f, 7, 5, ""},
    {" Perdida de carga unitaria,      J  =", &lateral_results::J, 7, 5, "  m/m"},
    {" Perdida de carga emisor-lateral fe =", &lateral_results::fe, 5, 2, " m"},
    {" Coeficiente de Christiansen,    F  =", &lateral_results::F, 5, 3, ""},
    {" Perdida de carga unitaria total,J* =", &lateral_results::J_star, 7, 5, "  m/m"},
    {" Perdida de carga por rozamiento,hf =", &lateral_results::hf, 7, 2, "  m"},
};
constexpr row pressure_rows[] = {
    {" Perdida carga total en lateral, dHl=", &lateral_results::dHl, 7, 2, " m"},
    {" Presion a la entrada de lateral,hm =", &lateral_results::hm, 7, 2, " m"},
    {" Presion minima en el lateral,   hn =", &lateral_results::hn, 7, 2, " m"},
};

void write_row(Console& c, const lateral_results& r, const row& k) {
    write_record(c, k.label, fixed(k.w, k.d, r.*k.value), k.unit);
}

}  // namespace

void write_lateral_results(Console& c, const lateral_results& r, lateral_block kind) {
    write_free(c, " ");
    write_free(c, "Datos");
    write_free(c, "-----");
    for (const row& k : data_rows) write_row(c, r, k);
    write_record(c, " Numero de goteros,              n  =", integer(5, r.n));
    if (kind != lateral_block::found_diameter) write_row(c, r, diameter_row);

    write_free(c, " ");
    write_free(c, "Resultados");
    write_free(c, "----------");
    if (kind == lateral_block::found_diameter) write_row(c, r, diameter_row);
    if (kind == lateral_block::intermediate_feed) write_row(c, r, feed_point_row);
    for (const row& k : hydraulic_rows) write_row(c, r, k);
    for (const row& k : pressure_rows) {
        if (kind == lateral_block::intermediate_feed) {
            write_row(c, r, k);
        } else {  // the regime that gave the value, in a 7-column field
            write_record(c, k.label, fixed(k.w, k.d, r.*k.value), "  m  (", text(7, r.regime_label), ")");
        }
    }
    write_free(c, " ");
}

}  // namespace riego
