#pragma once
// The programs' command line: none is needed to run. --help (-h) and
// --version answer and end the program; any other argument is a usage error.

#include <string>
#include <string_view>

namespace riego {

struct ProgramUsage {
    std::string_view name;  // as the user types it
    std::string_view what;  // what the program computes, in UTF-8, lines of at most 76 characters
};

// An argument as it can be shown on one line of a terminal: printable ASCII
// as it is, every other byte as \xNN, the same bytes on every system.
std::string argument_as_shown(std::string_view argument);

// Returns when the program should run: there are no arguments. Otherwise
// prints the help or the version on standard output (exit 0), or one line
// naming the argument on standard error (exit 64).
void handle_command_line(int argc, const char* const* argv, const ProgramUsage& usage);

}  // namespace riego
