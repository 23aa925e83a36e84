// Do two builds' powl and log10l agree? This tool evaluates them, and the
// suite's power and log_10 (numeric.hpp) that the formulas call, on random
// arguments drawn from the ranges the suite's formulas feed them, the
// arguments formed exactly as the formulas form them. Run by one build it
// writes the results' bit patterns; the comparison counts, per formula,
// how many results of two builds differ.
//
//   pow_log10_check write [SAMPLES_PER_SHARE] > RESULTS     (the bit patterns)
//   pow_log10_check compare RESULTS_A RESULTS_B [SAMPLES_PER_SHARE]
//
// Each pow formula takes one share of samples and log10's five: with the
// 200 000 samples per share of the default, 1 400 000 arguments of pow and
// 1 000 000 of log10.
//
// The arguments come from integers only (a fixed-seed generator and float
// bit patterns), so every build draws the same ones.

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "arith/numeric.hpp"
#include "platform/platform.hpp"

using namespace riego;

namespace {

struct Random {
    std::uint64_t state;
    std::uint64_t next() {  // splitmix64
        std::uint64_t z = (state += 0x9E3779B97F4A7C15u);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
        return z ^ (z >> 31);
    }
    // A float between lo and hi (both positive), uniform over the bit
    // patterns between them: about evenly spread over the decades.
    float decades(float lo, float hi) {
        const auto a = std::bit_cast<std::uint32_t>(lo), b = std::bit_cast<std::uint32_t>(hi);
        return std::bit_cast<float>(a + static_cast<std::uint32_t>(next() % (b - a + 1)));
    }
    // A float in [0, 1), uniform over its 24-bit steps.
    float unit() { return static_cast<float>(next() >> 40) * 0x1p-24f; }
    // A relative position along a lateral: half evenly spread, half near the ends.
    float position() {
        if (next() & 1) return unit();
        const float near_end = decades(1e-7f, 1.0f);
        return (next() & 1) ? near_end : store(X(1.0f) - X(near_end));
    }
};

enum class Function { pow, log10 };

struct Arguments {
    ext a, b;  // base and exponent, or the argument of log10 (a)
};

// A family of arguments: what formula they come from, and how to draw them.
struct Family {
    Function function;
    const char* formula;
    Arguments (*draw)(Random&);
    long shares = 1;  // samples: shares times the samples per share
};

const Family families[] = {
    {Function::pow, "di^5.0           unit head loss J (pipe formulas)",
     [](Random& r) { return Arguments{X(r.decades(0.5f, 500.0f)), X(5.0f)}; }},
    {Function::pow, "di^1.84..1.89    connection loss fe (multi_outlet)",
     [](Random& r) {
         constexpr float e[] = {1.84f, 1.87f, 1.89f};
         return Arguments{X(r.decades(0.5f, 500.0f)), X(e[r.next() % 3])};
     }},
    {Function::pow, "(-r)^1.57        pressure regime caso3.1 (laterales)",
     [](Random& r) { return Arguments{-X(-r.decades(1e-7f, 1.0f)), X(1.57f)}; }},
    {Function::pow, "u^0.57, u^1.57   feed point, u = 0.37 r (laterales)",
     [](Random& r) {
         const float u = store(X(0.37f) * X(r.decades(1e-6f, 100.0f)));
         return Arguments{X(u), (r.next() & 1) ? X(0.57f) : X(1.57f)};
     }},
    {Function::pow, "|r|^1.57         feed point loss k1 (laterales)",
     [](Random& r) { return Arguments{std::fabs(X(r.decades(1e-6f, 100.0f))), X(1.57f)}; }},
    {Function::pow, "y^p, (1-y)^p     feed point, p = 1.75, 2.75, 3.75 (laterales)",
     [](Random& r) {
         constexpr float p[] = {1.75f, 2.75f, 3.75f};
         const float y = r.position();
         const ext base = (r.next() & 1) ? X(y) : X(1.0f) - X(y);
         return Arguments{base, X(p[r.next() % 3])};
     }},
    {Function::pow, "(q/k)^(1/x)      emitter law inverted (tolerancias)",
     [](Random& r) {
         const float q = r.decades(0.5f, 50.0f), k = r.decades(0.1f, 10.0f), x = r.decades(0.05f, 2.0f);
         return Arguments{X(q) / X(k), X(1.0f) / X(x)};
     }},
    {Function::log10, "eps/(3.71 di) + 2.51 y/Re   Colebrook-White residual (friction)",
     [](Random& r) {
         const float di = r.decades(0.5f, 500.0f), y = r.decades(0.1f, 1000.0f), Q = r.decades(0.1f, 200000.0f);
         const float Re = store(X(352.64f) * X(Q) / X(di));
         return Arguments{X(0.002f) / (X(3.71f) * X(di)) + X(2.51f) * X(y) / X(Re), X(0.0f)};
     },
     5},
};
constexpr std::size_t family_count = std::size(families);
constexpr std::size_t record_size = 20;  // the library's result, then the suite's, 10 bytes each

void put(std::string& out, ext v) {
    unsigned char bytes[sizeof(ext)];
    std::memcpy(bytes, &v, sizeof v);
    out.append(reinterpret_cast<const char*>(bytes), 10);  // the 80 bits; the rest is padding
}

ext get(const unsigned char* p) {
    ext v = 0;
    std::memcpy(&v, p, 10);
    return v;
}

std::uint64_t seed_of(std::size_t family) { return 0x5EED0000u + family; }

int write_results(long per_share) {
    prepare_standard_streams();
    std::string out;
    for (std::size_t f = 0; f < family_count; ++f) {
        Random random{seed_of(f)};
        for (long i = 0; i < per_share * families[f].shares; ++i) {
            const Arguments x = families[f].draw(random);
            if (families[f].function == Function::pow) {
                put(out, std::pow(x.a, x.b));
                put(out, power(x.a, x.b));
            } else {
                put(out, std::log10(x.a));
                put(out, log_10(x.a));
            }
            if (out.size() >= (1u << 20)) {
                write_all(1, out.data(), out.size());
                out.clear();
            }
        }
    }
    write_all(1, out.data(), out.size());
    return 0;
}

std::vector<unsigned char> read_file(const char* name) {
    std::vector<unsigned char> data;
    std::FILE* f = std::fopen(name, "rb");
    if (f == nullptr) return data;
    unsigned char chunk[1 << 16];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) data.insert(data.end(), chunk, chunk + n);
    std::fclose(f);
    return data;
}

// Units in the last place of a between a and b (finite, nonzero a).
double ulps(ext a, ext b) {
    const ext unit = std::ldexp(X(1.0f), std::ilogb(a) - 63);
    return static_cast<double>(std::fabs(a - b) / unit);
}

// The 80 bits of an extended value: sign and exponent, then the mantissa.
std::string bits(ext v) {
    unsigned char b[sizeof(ext)];
    std::memcpy(b, &v, sizeof v);
    char text[32];
    std::snprintf(text, sizeof text, "%02x%02x:%02x%02x%02x%02x%02x%02x%02x%02x", b[9], b[8], b[7], b[6], b[5], b[4],
                  b[3], b[2], b[1], b[0]);
    return text;
}

struct Tally {
    long samples = 0, differ = 0, differ_as_float = 0;
    double worst = 0;  // ulps of the extended type
    Arguments example{};
    ext example_a = 0, example_b = 0;
};

void print_row(const char* function, const char* formula, const Tally& t) {
    std::printf("%-7s %-66s %8ld %8ld %9.0f %8ld\n", function, formula, t.samples, t.differ, t.worst,
                t.differ_as_float);
}

int compare(const char* name_a, const char* name_b, long per_share) {
    const auto a = read_file(name_a), b = read_file(name_b);
    long shares = 0;
    for (const Family& f : families) shares += f.shares;
    const std::size_t expected = static_cast<std::size_t>(shares * per_share) * record_size;
    if (a.size() != expected || b.size() != expected) {
        std::fprintf(stderr, "pow_log10_check: the results are %zu and %zu bytes, %zu expected\n", a.size(), b.size(),
                     expected);
        return 1;
    }
    std::printf("%-7s %-66s %8s %8s %9s %8s\n", "", "formula (arguments as it forms them)", "samples", "differ",
                "max ulps", "as float");
    for (int which = 0; which < 2; ++which) {
        std::printf("%s\n", which == 0 ? "C library: powl, log10l" : "the suite: power, log_10 (numeric.hpp)");
        Tally total[2];
        std::size_t at = 0;
        for (std::size_t f = 0; f < family_count; ++f) {
            Tally t;
            Random random{seed_of(f)};
            for (long i = 0; i < per_share * families[f].shares; ++i, at += record_size) {
                const Arguments x = families[f].draw(random);
                const std::size_t offset = at + (which == 0 ? 0 : 10);
                const ext ra = get(&a[offset]), rb = get(&b[offset]);
                ++t.samples;
                if (std::memcmp(&a[offset], &b[offset], 10) != 0) {
                    if (t.differ == 0) {
                        t.example = x;
                        t.example_a = ra;
                        t.example_b = rb;
                    }
                    ++t.differ;
                    const double u = ulps(ra, rb);
                    if (u > t.worst) t.worst = u;
                    if (store(ra) != store(rb)) ++t.differ_as_float;
                }
            }
            const bool is_pow = families[f].function == Function::pow;
            print_row(is_pow ? "pow" : "log10", families[f].formula, t);
            Tally& all = total[is_pow ? 0 : 1];
            all.samples += t.samples;
            all.differ += t.differ;
            all.differ_as_float += t.differ_as_float;
            if (t.worst > all.worst) all.worst = t.worst;
            if (t.differ > 0) {
                std::printf("        first: (%s, %s) gives %s and %s\n", bits(t.example.a).c_str(),
                            bits(t.example.b).c_str(), bits(t.example_a).c_str(), bits(t.example_b).c_str());
            }
        }
        print_row("pow", "all", total[0]);
        print_row("log10", "all", total[1]);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string_view mode = argc > 1 ? argv[1] : "";
    constexpr long default_per_share = 200000;
    if (mode == "write" && argc <= 3) return write_results(argc == 3 ? std::atol(argv[2]) : default_per_share);
    if (mode == "compare" && (argc == 4 || argc == 5)) {
        return compare(argv[2], argv[3], argc == 5 ? std::atol(argv[4]) : default_per_share);
    }
    std::fprintf(stderr,
                 "usage: pow_log10_check write [SAMPLES_PER_SHARE] > RESULTS\n"
                 "       pow_log10_check compare RESULTS_A RESULTS_B [SAMPLES_PER_SHARE]\n");
    return 2;
}
