#pragma once
// laterales in table mode: one lateral a row, computed as a freshly started
// program computes the same values typed into its dialogue.
//
// Input columns: calculo (1 end-fed from a diameter, 2 end-fed, the
// diameter for an admissible loss, 3 fed from an intermediate point),
// longitud (m), separacion (m), caudal (emitter flow, l/h), presion (ha,
// m), conexion (1 on-line, 2 in-line, 3 microtube), tamano (1 to 3,
// on-line), fe (m, microtube), diametro (mm, calculations 1 and 3),
// dhl_admisible (m, calculation 2), pendiente (m/m).
//
// Result columns, the rows of the dialogue's results block: qa, n, di, x
// (intermediate feeding), ql, v, re, f, j, fe, coef_f (F), j_total (J*),
// hf, dhl, hm, hn, regimen (end-fed).

#include "table/table_mode.hpp"

namespace riego::laterales {

extern const TableProgram lateral_table;

}  // namespace riego::laterales
