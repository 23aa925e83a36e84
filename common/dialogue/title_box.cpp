/*
 * Writes the title box from top to bottom, the caller's two lines between the first two borders.
 */
#include "dialogue/title_box.hpp"

namespace riego {

void write_title_box(Console& c, const BoxLine& title, const BoxLine& method) {
    for (const BoxLine* line : {&box_border, &title, &method, &box_border, &author_credit, &postal_credit, &box_border}) {
        write_free(c, (*line)[0], (*line)[1]);
    }
}

}  // namespace riego
