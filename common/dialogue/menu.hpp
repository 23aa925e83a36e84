#pragma once
// A menu: its entries, one a line, the empty lines below them, and the
// choice read. The last entry is the exit: choosing it ends the program
// ("Stop - Program terminated."). "/" keeps the previous choice.

#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "console/console.hpp"

namespace riego {

void ask_menu(Console& c, std::initializer_list<std::string_view> entries, int empty_lines, std::int32_t& choice);

}  // namespace riego
