/*
 * Writes a section heading as three free-form records, with an underline as long as the heading.
 */
#include "dialogue/heading.hpp"

#include <string>

namespace riego {

void write_heading(Console& c, std::string_view heading) {
    const std::size_t text = heading.find_first_not_of(' ');
    std::string underline(heading.size(), '-');
    // "   Resultados" has 13 characters, 3 of them leading blanks, so the underline is 3 blanks
    // and 10 dashes.
    if (text != std::string_view::npos) underline.replace(0, text, text, ' ');
    write_free(c, " ");
    write_free(c, heading);
    write_free(c, underline);
}

}  // namespace riego
