#pragma once
// The names of a table's columns as a user may type them: in any case, with
// or without accents, in UTF-8 or in Latin-1, with blanks around them. Each
// is folded to the program's own spelling (lower case, no accents) before it
// is looked up: "Separación", "SEPARACION" and "separaci\xF3n" all name
// "separacion"; "Tamaño" names "tamano".

#include <string>
#include <string_view>

namespace riego {

std::string folded_column_name(std::string_view typed);

}  // namespace riego
