#pragma once
// What every dialogue's main does: its command line first (--help,
// --version, the table mode, or a usage error), then its console, then its
// dialogue, which ends the program itself.

#include "console/command_line.hpp"
#include "console/console.hpp"
#include "table/table_mode.hpp"

namespace riego {

[[noreturn]] void run_program(int argc, const char* const* argv, const ProgramUsage& usage,
                              void (*dialogue)(Console& c), const TableProgram& table);

}  // namespace riego
