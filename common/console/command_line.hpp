#pragma once
// The programs' command line: none is needed to run. --help (-h) and
// --version answer and end the program; any other argument is a usage error.

#include <string_view>

namespace riego {

struct ProgramUsage {
    std::string_view name;  // as the user types it
    std::string_view what;  // what the program computes, in UTF-8, lines of at most 76 characters
};

// Returns when the program should run: there are no arguments. Otherwise
// prints the help or the version on standard output (exit 0), or one line
// naming the argument on standard error (exit 64).
void handle_command_line(int argc, const char* const* argv, const ProgramUsage& usage);

}  // namespace riego
