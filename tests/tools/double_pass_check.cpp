// The passes of power_double and log10_double (double_ext.hpp,
// ERROR-BOUNDS.md sections 12 to 14) against the extended path they stand
// in for, bit for bit, on many millions of arguments: the square root's
// pass (x^0.5), the lean and the general passes of power for the
// exponents of the formulas, and the log10 pass; random doubles of every binade, the
// arguments of the hydraulics, and structured ones (near 1, near the powers
// of 4 and of 10, results near 2^-10).
//
//     double_pass_check [arguments per family] [seed]
//
// Prints, per pass, the arguments tried, those it decided and those where
// it or the double function differs from the extended path (which must be
// none: the exit status is 1 otherwise). `make double-pass-check` runs it
// long; CTest runs a short sample.
#include <bit>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "arith/double_ext.hpp"
#include "arith/ext_math.hpp"

using namespace riego;

namespace {

std::uint64_t bits(double v) {
    return std::bit_cast<std::uint64_t>(v);
}

double extended_power(double x, double y) {
    return double_of(ext_power(ext_bits_of_double(x), ext_bits_of_double(y)));
}
double extended_log10(double x) {
    return double_of(ext_log10(ext_bits_of_double(x)));
}

struct Counts {
    long tried = 0, decided = 0, wrong = 0;
};
Counts square_root_counts, power_counts, lean_counts, log10_counts;

void report_wrong(const char* what, double x, double y) {
    std::fprintf(stderr, "%s differs at %a, %a\n", what, x, y);
}

// A normal positive double of any binade.
double any_double(std::mt19937_64& g) {
    return std::bit_cast<double>((g() >> 12) | (std::uint64_t{1 + g() % 2045} << 52));
}

void check_square_root(double x) {
    double out = 0.0;
    const bool pass = ext_math_detail::square_root_pass(x, out);
    const double expected = extended_power(x, 0.5);
    ++square_root_counts.tried;
    if (pass) ++square_root_counts.decided;
    if ((pass && bits(out) != bits(expected)) || bits(power_double(x, 0.5)) != bits(expected)) {
        ++square_root_counts.wrong;
        report_wrong("x^0.5", x, 0.5);
    }
}

// The lean pass, tried first for |y| < 8: what it decides against the
// extended path and against the general pass where that decides too.
void check_lean(double x, double y) {
    double out = 0.0;
    const bool pass = ext_math_detail::lean_double_pass(x, y, out);
    ++lean_counts.tried;
    if (!pass) return;
    ++lean_counts.decided;
    double general = 0.0;
    if (bits(out) != bits(extended_power(x, y)) ||
        (ext_math_detail::double_pass(x, y, general) && bits(general) != bits(out))) {
        ++lean_counts.wrong;
        report_wrong("lean x^y", x, y);
    }
}

void check_power(double x, double y) {
    check_lean(x, y);
    double out = 0.0;
    const bool pass = ext_math_detail::double_pass(x, y, out);
    const double expected = extended_power(x, y);
    ++power_counts.tried;
    if (pass) ++power_counts.decided;
    if ((pass && bits(out) != bits(expected)) || bits(power_double(x, y)) != bits(expected)) {
        ++power_counts.wrong;
        report_wrong("x^y", x, y);
    }
}

void check_log10(double x) {
    double out = 0.0;
    const bool pass = ext_math_detail::log10_double_pass(x, out);
    const double expected = extended_log10(x);
    ++log10_counts.tried;
    if (pass) ++log10_counts.decided;
    if ((pass && bits(out) != bits(expected)) || bits(log10_double(x)) != bits(expected)) {
        ++log10_counts.wrong;
        report_wrong("log10", x, 0.0);
    }
}

void run(long count, std::uint64_t seed) {
    std::mt19937_64 g(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (long t = 0; t < count; ++t) {
        switch (t % 4) {
            case 0:
                check_square_root(any_double(g));
                check_power(0.01 + 100 * unit(g), 0.3 + 0.7 * unit(g));
                check_log10(any_double(g));
                break;
            case 1: {
                check_square_root(0.001 + 200 * unit(g));  // heads of the emitter law
                check_power(2000 + 2000 * unit(g), 0.9);   // the transition's Re^0.9
                check_power(0.001 + 200 * unit(g), 0.4 + 0.3 * unit(g));  // heads, h^x
                check_power(std::exp2(40 * unit(g) - 20), 16 * unit(g) - 8);
                const double A = std::exp2(-4 - 12 * unit(g)), Re = std::exp2(12 + 12 * unit(g));
                check_log10(A + 2.51 * (4 + 8 * unit(g)) / Re);  // Colebrook's u
                break;
            }
            case 2:
                check_square_root(1.0 + (unit(g) - 0.5) * std::exp2(-10 - 40 * unit(g)));
                check_power(1.0 + (unit(g) - 0.5) * 1e-6, (unit(g) - 0.5) * 500);
                check_log10(1.0 + (unit(g) - 0.5) * 0.01);
                break;
            default: {
                const int k = static_cast<int>(g() % 400) - 200;
                check_square_root(std::ldexp(1.0 + (unit(g) - 0.5) * 0x1p-40, 2 * k));
                check_power(any_double(g), std::bit_cast<double>(g()));
                check_log10(std::pow(10.0, 0x1p-10 * (1 + (unit(g) - 0.5) * 1e-3)));
                check_log10(std::pow(10.0, static_cast<double>(k % 300)) *
                            (1 + (unit(g) - 0.5) * 1e-9));
                break;
            }
        }
    }
}

void print(const char* name, const Counts& c) {
    std::printf("%-9s %12ld tried %12ld decided by the pass %6ld differ\n", name, c.tried,
                c.decided, c.wrong);
}

}  // namespace

int main(int argc, char** argv) {
    const long count = argc > 1 ? std::atol(argv[1]) : 1000000;
    const std::uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1;
    run(count, seed);
    print("x^0.5", square_root_counts);
    print("x^y", power_counts);
    print("lean x^y", lean_counts);
    print("log10", log10_counts);
    const long wrong =
        square_root_counts.wrong + power_counts.wrong + lean_counts.wrong + log10_counts.wrong;
    std::printf("%ld arguments, %ld differ\n",
                square_root_counts.tried + power_counts.tried + log10_counts.tried, wrong);
    return wrong == 0 ? 0 : 1;
}
