#pragma once
// coeficientes in table mode: one lateral a row, computed as a freshly
// started program computes the same values typed into its dialogue.
//
// Input columns: longitud (m), separacion (m), caudal (l/h), conexion (1
// on-line, 2 in-line, 3 microtube), tamano (1 to 3, on-line), diametro
// (mm, on-line), fe (m, microtube). Result columns: n, coef_f (F), fe (m),
// k (the coefficient of other losses).

#include "table/table_mode.hpp"

namespace riego::coeficientes {

extern const TableProgram coefficient_table;

}  // namespace riego::coeficientes
