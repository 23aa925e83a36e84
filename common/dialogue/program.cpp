/*
 * Takes a program from its arguments to its exit, by way of either the table mode or the dialogue.
 */
#include "dialogue/program.hpp"

#include <cstdlib>

#include "platform/platform.hpp"

namespace riego {

void run_program(int argc, const char* const* argv, const ProgramUsage& usage, void (*dialogue)(Console& c),
                 const TableProgram& table) {
    const std::vector<std::string> arguments = program_arguments(argc, argv);
    // Tested before handle_command_line, which therefore does not see a table request; run_table's
    // result becomes the exit status.
    if (asks_for_table(arguments)) std::exit(run_table(arguments, table));
    handle_command_line(argc, argv, usage);
    dialogue(standard_console(usage.name));
    std::abort();  // a dialogue ends the program itself
}

}  // namespace riego
