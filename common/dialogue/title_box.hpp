#pragma once
// The title box of the programs with a menu, 60 columns: a border, the
// program's title and method lines, a border, the two credit lines, a
// border; each line a free-form record of two text items.

#include "console/console.hpp"
#include "dialogue/credits.hpp"

namespace riego {

void write_title_box(Console& c, const BoxLine& title, const BoxLine& method);

}  // namespace riego
