#include "dialogue/menu.hpp"

namespace riego {

void ask_menu(Console& c, std::initializer_list<std::string_view> entries, int empty_lines, std::int32_t& choice) {
    for (const std::string_view entry : entries) write_free(c, entry);
    for (int k = 0; k < empty_lines; ++k) write_free(c, " ");
    read_free(c, choice);
    if (choice == static_cast<std::int32_t>(entries.size())) stop_run(c);
}

}  // namespace riego
