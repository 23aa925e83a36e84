#pragma once
// tolerancias in table mode: one subunit a row, computed as the dialogue
// computes the same values typed into it.
//
// Input columns: uniformidad (CU, a fraction), cv (a fraction), caudal (qa,
// l/h), emisores_planta (e), x and k (the emitter law q = k h^x). Result
// columns: qns (l/h), ha, hns, dh, dhl (m).

#include "table/table_mode.hpp"

namespace riego::tolerancias {

extern const TableProgram tolerance_table;

}  // namespace riego::tolerancias
