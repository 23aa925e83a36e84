#include "dialogue/menu.hpp"

#include "dialogue/value_ranges.hpp"

namespace riego {

void ask_menu(Console& c, std::initializer_list<std::string_view> entries, int empty_lines, std::int32_t& choice) {
    for (const std::string_view entry : entries) write_free(c, entry);
    for (int k = 0; k < empty_lines; ++k) write_free(c, " ");
    const auto entry_count = static_cast<std::int32_t>(entries.size());
    // At a terminal a choice not on the menu is asked again.
    read_checked(c, [&] { return one_of("opcion del menu", choice, 1, entry_count); }, choice);
    if (choice == entry_count) stop_run(c);
}

}  // namespace riego
