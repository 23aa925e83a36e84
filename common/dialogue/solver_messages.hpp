#pragma once
// How a program reports numerical trouble: it shows a message with a pause,
// lets the user go on, and the solver continues with its current estimate.
//
// The solvers take the report as a template parameter, so a test can count
// and record the events through the same interface the programs use.

#include <string>
#include <string_view>

#include "console/console.hpp"

namespace riego {

// The messages' texts.
inline constexpr std::string_view out_of_interval_text = "Fuera de intervalo";
inline constexpr std::string_view newton_limit_text = "Numero maximo de iteraciones alcanzado. Parada.";
inline constexpr std::string_view not_bracketed_text = "root must be bracketed for zbrent";
// zbrent's iteration-limit message, each program's own.
inline constexpr std::string_view laterales_brent_limit_text = "Subrutina de Brent: numero maximo de iteraciones alcanzado";
inline constexpr std::string_view tuberias_brent_limit_text = "zbrent exceeding maximum iterations";

struct PauseMessages {
    Console& console;
    bool interval_line;                 // write "(x1,x2)=( x1 x2 )" before "Fuera de intervalo"
    std::string_view brent_limit_text;  // zbrent's iteration-limit message

    // A Newton estimate left the interval [x1, x2] (or the domain of its residual).
    void out_of_interval(float x1, float x2) const {
        if (interval_line) write_free(console, "(x1,x2)=(", x1, x2, ")");
        pause_with_message(console, out_of_interval_text);
    }
    // The Newton iteration used its 1000 evaluations without converging.
    void newton_limit() const { pause_with_message(console, newton_limit_text); }
    // f(x1) and f(x2) have the same strict sign.
    void not_bracketed() const { pause_with_message(console, not_bracketed_text); }
    // Brent's method used its 100 iterations.
    void brent_limit() const { pause_with_message(console, brent_limit_text); }
};

// The table mode's report: the same messages, without a pause, joined
// with " | " in the row's warnings, in the order the solvers met them.
struct CollectedMessages {
    std::string& warnings;
    std::string_view brent_limit_text;

    void add(std::string_view text) const {
        if (!warnings.empty()) warnings += " | ";
        warnings += text;
    }
    void out_of_interval(float, float) const { add(out_of_interval_text); }
    void newton_limit() const { add(newton_limit_text); }
    void not_bracketed() const { add(not_bracketed_text); }
    void brent_limit() const { add(brent_limit_text); }
};

}  // namespace riego
