#pragma once
// How a program that takes options ends and writes its files: the report
// on standard output whole, one line on standard error for a failure, and
// each file written whole under a temporary name, then renamed over its
// own, so that a failure leaves no half file and what was there stays.

#include <string>

namespace riego {

// "PROGRAM: LINE" on standard error, and the status.
[[noreturn]] void fail_with(const std::string& program, const std::string& line, int status);

// The text on standard output, then status `status`; a failed write ends
// with its one line and status 3.
[[noreturn]] void answer_with(const std::string& program, const std::string& text, int status = 0);

// The file whole, or the one line "no se pudo escribir PATH" and status 3.
void write_file_or_fail(const std::string& program, const std::string& path, const std::string& text);

}  // namespace riego
