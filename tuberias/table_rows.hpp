#pragma once
// tuberias in table mode: one pipe a row, computed as a freshly started
// program computes the same values typed into its dialogue.
//
// Input columns: calculo (1 head loss, 2 diameter), caudal (l/h), diametro
// (mm, calculation 1), longitud (m), perdida (the allowed head loss, m,
// calculation 2). Result columns, the rows of the dialogue's results
// block: di (mm, typed or found), re, f, j (m/m), h (m), v (m/s).

#include "table/table_mode.hpp"

namespace riego::tuberias {

extern const TableProgram pipe_table;

}  // namespace riego::tuberias
