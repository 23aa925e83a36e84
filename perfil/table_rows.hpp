#pragma once
// perfil in table mode: one lateral a row, its options as columns (each
// option's name without its dashes: longitud, numero-emisores, separacion,
// ..., uniformidad; not --emisores, --svg and --separador), the report's
// figures as results.

#include "table/table_mode.hpp"

namespace riego::perfil {

extern const TableProgram profile_table;

}  // namespace riego::perfil
