#include "dialogue/program.hpp"

#include <cstdlib>

namespace riego {

void run_program(int argc, const char* const* argv, const ProgramUsage& usage, void (*dialogue)(Console& c)) {
    handle_command_line(argc, argv, usage);
    dialogue(standard_console(usage.name));
    std::abort();  // a dialogue ends the program itself
}

}  // namespace riego
