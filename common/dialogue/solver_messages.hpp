#pragma once
// How a program reports numerical trouble: it shows a message with a pause,
// lets the user go on, and the solver continues with its current estimate.
//
// The solvers take the report as a template parameter, so a test can count
// and record the events through the same interface the programs use.

#include <string_view>

#include "console/console.hpp"

namespace riego {

struct PauseMessages {
    Console& console;
    bool interval_line;                 // write "(x1,x2)=( x1 x2 )" before "Fuera de intervalo"
    std::string_view brent_limit_text;  // zbrent's iteration-limit message

    // A Newton estimate left the interval [x1, x2] (or the domain of its residual).
    void out_of_interval(float x1, float x2) const {
        if (interval_line) write_free(console, "(x1,x2)=(", x1, x2, ")");
        pause_with_message(console, "Fuera de intervalo");
    }
    // The Newton iteration used its 1000 evaluations without converging.
    void newton_limit() const { pause_with_message(console, "Numero maximo de iteraciones alcanzado. Parada."); }
    // f(x1) and f(x2) have the same strict sign.
    void not_bracketed() const { pause_with_message(console, "root must be bracketed for zbrent"); }
    // Brent's method used its 100 iterations.
    void brent_limit() const { pause_with_message(console, brent_limit_text); }
};

}  // namespace riego
