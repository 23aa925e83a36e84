#pragma once
// Shared by the fuzz targets: a broken property aborts, so that libFuzzer
// keeps the input; library code runs under the programs' floating-point
// traps.

#include <fenv.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace fuzz {

[[noreturn]] inline void fail(const char* what, const std::string& detail) {
    std::fprintf(stderr, "propiedad violada: %s\n%s\n", what, detail.c_str());
    std::abort();
}

inline void require(bool ok, const char* what, const std::string& detail = {}) {
    if (!ok) fail(what, detail);
}

// Runs `f` as the programs run library code: division by zero, invalid
// operation and overflow trap (SIGFPE, a finding). The formatters and the
// reader also leave the exception flags as they found them, so no flag may
// be raised at all, inexact and underflow included.
template <class F>
void as_in_the_programs(F&& f) {
    constexpr int trapped = FE_DIVBYZERO | FE_INVALID | FE_OVERFLOW;
    feclearexcept(FE_ALL_EXCEPT);
    feenableexcept(trapped);
    f();
    const int raised = fetestexcept(FE_ALL_EXCEPT);
    fedisableexcept(trapped);
    feclearexcept(FE_ALL_EXCEPT);
    require(raised == 0, "the library left a floating-point exception flag raised",
            "flags: " + std::to_string(raised));
}

}  // namespace fuzz
