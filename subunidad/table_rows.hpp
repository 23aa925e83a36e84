#pragma once
// subunidad in table mode: one subunit a row, its options as columns (each
// option's name without its dashes: terciaria-salidas, ..., numero-emisores,
// ..., disenar, catalogo, tramos-max; not the files --tabla-laterales,
// --emisores, --svg nor --separador), the report's figures and pipes as
// results.

#include "table/table_mode.hpp"

namespace riego::subunidad {

extern const TableProgram subunit_table;

}  // namespace riego::subunidad
