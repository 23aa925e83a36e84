#pragma once
// An underlined heading, as every program writes its sections: an empty
// line, the heading, and a line of dashes under its text (its leading
// blanks kept).
//
//      (empty)
//     Resultados
//     ----------

#include <string_view>

#include "console/console.hpp"

namespace riego {

void write_heading(Console& c, std::string_view heading);

}  // namespace riego
