#pragma once
// The exit statuses of the suite, one list for every way a program ends.

namespace riego {

inline constexpr int status_normal_end = 0;       // "Stop - Program terminated."
inline constexpr int status_input_refused = 1;    // a typed value does not fit, or the input ended
inline constexpr int status_arithmetic_fault = 2;
inline constexpr int status_stream_error = 3;     // the input cannot be read or the output written
inline constexpr int status_usage_error = 64;     // an argument the program does not know (sysexits' EX_USAGE)

}  // namespace riego
