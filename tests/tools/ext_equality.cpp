// Bit for bit: the software extended type against the x87 it stands for.
//
// Every operation of the type is run on the same operands in both, with the
// x87's exceptions masked, and the results are compared bit for bit (NaN
// payloads included), together with the faults each raised: invalid
// operation, division by zero, overflow. The operands mix every kind of
// value (normal across the whole exponent range, denormal, zero, infinity,
// quiet and signalling NaN, the encodings the x87 rejects as operands and
// pseudo-denormals), the floats of the suite's ranges, operands
// whose exact result is a tie, pairs whose exponents differ by the widths
// where alignment changes, near-equal pairs that cancel, and results that
// underflow or overflow. power and log10 are run on arguments from the
// ranges that the formulas use, through the extended type both ways, and
// checked against an independent binary128 evaluation rounded once to
// 64 bits (their results must be the correctly rounded ones).
//
//     ext_equality [pairs per operation] [arguments per function] [threads] [seed]
//
// Prints a line per operation with its count and its differences; the exit
// status is 0 when there are none.

#include <fenv.h>
#include <quadmath.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cfloat>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "arith/ext_math.hpp"
#include "arith/soft_ext.hpp"

using riego::SoftExt;

namespace {

static_assert(LDBL_MANT_DIG == 64, "the tool compares with the x87 type");

using Rng = std::mt19937_64;

constexpr int fault_flags = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;

// The three faults as one set, in the bits of riego::fault_bit.
unsigned hardware_faults() {
    const int raised = fetestexcept(fault_flags);
    unsigned set = 0;
    if (raised & FE_INVALID) set |= riego::fault_bit(riego::ArithmeticFault::invalid_operation);
    if (raised & FE_DIVBYZERO) set |= riego::fault_bit(riego::ArithmeticFault::division_by_zero);
    if (raised & FE_OVERFLOW) set |= riego::fault_bit(riego::ArithmeticFault::overflow);
    return set;
}

struct Bits {
    std::uint64_t mantissa;
    std::uint16_t sign_exponent;
    bool operator==(const Bits&) const = default;
};

Bits bits(long double v) {
    Bits b{};
    std::memcpy(&b.mantissa, &v, 8);
    std::memcpy(&b.sign_exponent, reinterpret_cast<const char*>(&v) + 8, 2);
    return b;
}
Bits bits(SoftExt v) {
    return {v.mantissa, v.sign_exponent};
}
long double hardware(Bits b) {
    long double v = 0;
    std::memcpy(&v, &b.mantissa, 8);
    std::memcpy(reinterpret_cast<char*>(&v) + 8, &b.sign_exponent, 2);
    return v;
}
SoftExt soft(Bits b) {
    return SoftExt::from_bits(b.mantissa, b.sign_exponent);
}

std::uint64_t top = std::uint64_t{1} << 63;

// Operands ------------------------------------------------------------------

// A mantissa with only its top `kept` bits random: products of two such have
// few enough bits to be exact, or to be exactly a tie.
std::uint64_t short_mantissa(Rng& g, int kept) {
    const std::uint64_t m = g() | top;
    return kept >= 64 ? m : (m >> (64 - kept)) << (64 - kept);
}

Bits normal(Rng& g, int biased) {
    return {g() | top,
            static_cast<std::uint16_t>(((g() & 1) << 15) | static_cast<unsigned>(biased))};
}

// A float of the suite's kind: log-uniform in [1e-7, 1e7], either sign.
float suite_float(Rng& g) {
    std::uniform_real_distribution<double> decade(-7.0, 7.0);
    const float v = static_cast<float>(std::pow(10.0, decade(g)));
    return (g() & 1) ? -v : v;
}

// The encodings the x87 rejects as operands: an unnormal (the integer bit
// clear under a nonzero exponent field, a pseudo-zero among them), a
// pseudo-infinity and a pseudo-NaN (the same under the largest field).
Bits unsupported(Rng& g) {
    const std::uint16_t sign = static_cast<std::uint16_t>((g() & 1) << 15);
    switch (g() % 4) {
        case 0:
            return {g() >> 1, static_cast<std::uint16_t>(sign | (1 + g() % 0x7FFE))};
        case 1:
            return {0, static_cast<std::uint16_t>(sign | (1 + g() % 0x7FFE))};
        case 2:
            return {0, static_cast<std::uint16_t>(sign | 0x7FFF)};
        default:
            return {(g() >> 1) | 1, static_cast<std::uint16_t>(sign | 0x7FFF)};
    }
}

Bits any_value(Rng& g) {
    const unsigned kind = static_cast<unsigned>(g() % 100);
    const std::uint16_t sign = static_cast<std::uint16_t>((g() & 1) << 15);
    if (kind < 35) return normal(g, 1 + static_cast<int>(g() % 32766));
    if (kind < 45) {  // near the ends of the exponent range
        const int b = static_cast<int>(g() % 80);
        return normal(g, (g() & 1) ? 1 + b : 32766 - b);
    }
    if (kind < 55) {  // denormal
        const int shift = static_cast<int>(g() % 63) + 1;
        return {(g() | top) >> shift, sign};
    }
    if (kind < 75) return bits(static_cast<long double>(suite_float(g)));
    if (kind < 85) {  // short mantissas near 1
        return {short_mantissa(g, 1 + static_cast<int>(g() % 40)),
                static_cast<std::uint16_t>(
                    sign | static_cast<unsigned>(16383 - 20 + static_cast<int>(g() % 40)))};
    }
    if (kind < 95) {  // near 1, the suite's usual magnitudes
        return normal(g, 16383 - 30 + static_cast<int>(g() % 60));
    }
    switch (g() % 8) {
        case 6:
            return unsupported(g);
        case 7:  // a pseudo-denormal: exponent field 0, integer bit set
            return {top | (g() >> 1), sign};
        case 0:
            return {0, sign};
        case 1:
            return {top, static_cast<std::uint16_t>(sign | 0x7FFF)};  // infinity
        case 2:
            return {top | (std::uint64_t{1} << 62) | (g() >> 2),
                    static_cast<std::uint16_t>(sign | 0x7FFF)};  // quiet NaN
        case 3:
            return {top | (std::uint64_t{1} << 62), 0xFFFF};  // the default NaN
        case 4:
            return {top | ((g() >> 2) | 1),
                    static_cast<std::uint16_t>(sign | 0x7FFF)};  // signalling NaN
        default:
            return {top, static_cast<std::uint16_t>(sign | 1)};  // the smallest normal
    }
}

// Pairs: independent, or related so that the interesting cases are common.
std::pair<Bits, Bits> operand_pair(Rng& g) {
    Bits a = any_value(g);
    const unsigned kind = static_cast<unsigned>(g() % 10);
    if (kind < 4 || (a.sign_exponent & 0x7FFF) == 0x7FFF || (a.sign_exponent & 0x7FFF) < 200 ||
        (a.sign_exponent & 0x7FFF) > 32500) {
        return {a, any_value(g)};
    }
    const int biased = a.sign_exponent & 0x7FFF;
    const std::uint16_t sign = static_cast<std::uint16_t>((g() & 1) << 15);
    switch (kind) {
        case 4: {  // exponents apart by the alignment widths
            static constexpr int gaps[] = {0,  1,  2,   3,   61,  62,  63,  64, 65,
                                           66, 67, 125, 126, 127, 128, 129, 130};
            const int gap = gaps[g() % std::size(gaps)] * ((g() & 1) ? 1 : -1);
            Bits b = normal(g, biased + gap);
            b.sign_exponent =
                static_cast<std::uint16_t>(sign | static_cast<unsigned>(biased + gap));
            if (g() & 1) b.mantissa = top | (g() & 1);
            return {a, b};
        }
        case 5: {  // near-equal: cancels in a subtraction
            Bits b = a;
            b.mantissa ^= g() >> (static_cast<int>(g() % 64));
            b.mantissa |= top;
            if (g() & 1) b.sign_exponent ^= 0x8000;
            return {a, b};
        }
        case 6: {  // short mantissas: exact products and ties
            const int k = 1 + static_cast<int>(g() % 64);
            a.mantissa = short_mantissa(g, k);
            Bits b = normal(g, 16383 - 10 + static_cast<int>(g() % 20));
            b.mantissa = short_mantissa(g, std::max(1, 66 - k - static_cast<int>(g() % 3)));
            return {a, b};
        }
        case 7: {  // ties of a sum: b is a half of the last place of a, or close to it
            Bits b = {top, static_cast<std::uint16_t>(sign | static_cast<unsigned>(biased - 64))};
            if (g() & 1) b.mantissa |= g() >> (1 + g() % 63);
            return {a, b};
        }
        case 8: {  // products or quotients at the ends of the range: denormal, or overflowing
            const int target =
                (g() & 1) ? -70 + static_cast<int>(g() % 75) : 32760 + static_cast<int>(g() % 10);
            const int b = (g() & 1) ? target + 16383 - biased : biased + 16383 - target;
            Bits r = normal(g, std::clamp(b, 1, 32766));
            r.sign_exponent =
                static_cast<std::uint16_t>(sign | static_cast<unsigned>(std::clamp(b, 1, 32766)));
            return {a, r};
        }
        default:
            return {a, bits(static_cast<long double>(suite_float(g)))};
    }
}

// Tallies -------------------------------------------------------------------

enum Op {
    add,
    sub,
    mul,
    div,
    sqrt_op,
    lt,
    le,
    gt,
    ge,
    eq,
    to_float,
    from_float,
    from_int,
    to_int,
    op_count
};

// Runs and differences of an operation, and what its results were, to show
// that the hard cases were met: ties (the exact result halfway between two
// neighbours), denormal, infinite and NaN results, and each fault.
struct Tally {
    const char* name;
    std::atomic<std::uint64_t> runs{0};
    std::atomic<std::uint64_t> differences{0};
    std::atomic<std::uint64_t> ties{0}, denormal{0}, infinite{0}, nan{0};
    std::atomic<std::uint64_t> invalid{0}, division_by_zero{0}, overflow{0};
};

void count_result(Tally& t, Bits r, unsigned faults) {
    const int biased = r.sign_exponent & 0x7FFF;
    if (biased == 0 && r.mantissa != 0) t.denormal.fetch_add(1, std::memory_order_relaxed);
    if (biased == 0x7FFF)
        ((r.mantissa << 1) == 0 ? t.infinite : t.nan).fetch_add(1, std::memory_order_relaxed);
    if (faults & riego::fault_bit(riego::ArithmeticFault::invalid_operation))
        t.invalid.fetch_add(1, std::memory_order_relaxed);
    if (faults & riego::fault_bit(riego::ArithmeticFault::division_by_zero))
        t.division_by_zero.fetch_add(1, std::memory_order_relaxed);
    if (faults & riego::fault_bit(riego::ArithmeticFault::overflow))
        t.overflow.fetch_add(1, std::memory_order_relaxed);
}

__extension__ typedef unsigned __int128 u128;

// Finite nonzero operands as a normalized mantissa and an exponent.
bool unpacked(Bits b, std::uint64_t& m, int& e) {
    const int biased = b.sign_exponent & 0x7FFF;
    if (biased == 0x7FFF || b.mantissa == 0) return false;
    const int shift = std::countl_zero(b.mantissa);
    m = b.mantissa << shift;
    e = (biased == 0 ? 1 : biased) - shift;
    return true;
}

bool halfway(u128 exact) {
    if (exact == 0) return false;
    int shift = 0;
    while ((exact >> 127) == 0) exact <<= 1, ++shift;
    return static_cast<std::uint64_t>(exact) == top;
}

// Whether the exact sum, difference or product of a and b is a tie of the
// 64-bit mantissa (sums only when the exponents are close enough to be exact in 128 bits).
bool tie(Op op, Bits a, Bits b) {
    std::uint64_t ma = 0, mb = 0;
    int ea = 0, eb = 0;
    if (!unpacked(a, ma, ea) || !unpacked(b, mb, eb)) return false;
    if (op == mul) return halfway(u128{ma} * mb);
    if (op != add && op != sub) return false;
    if (ea < eb || (ea == eb && ma < mb)) std::swap(ma, mb), std::swap(ea, eb), std::swap(a, b);
    if (ea - eb > 62) return false;
    const bool same = ((a.sign_exponent ^ b.sign_exponent) & 0x8000) == 0;
    const u128 x = u128{ma} << 62, y = (u128{mb} << 62) >> (ea - eb);
    return halfway((same == (op == add)) ? x + y : x - y);
}

std::mutex print_lock;

void report_difference(Tally& t, const std::string& what) {
    if (t.differences.fetch_add(1) < 5) {
        std::lock_guard<std::mutex> hold(print_lock);
        std::printf("  %s: %s\n", t.name, what.c_str());
    }
}

std::string show(Bits b) {
    char text[64];
    std::snprintf(text, sizeof text, "%04x:%016" PRIx64, b.sign_exponent, b.mantissa);
    return text;
}

// The operations --------------------------------------------------------------

std::array<Tally, op_count> tallies{{{"+"},
                                     {"-"},
                                     {"*"},
                                     {"/"},
                                     {"sqrt"},
                                     {"<"},
                                     {"<="},
                                     {">"},
                                     {">="},
                                     {"=="},
                                     {"to float"},
                                     {"from float"},
                                     {"from int32"},
                                     {"to int32"}}};

// The hardware runs through these, kept out of line so that nothing is
// folded or reordered across the flag tests.
[[gnu::noinline]] long double hw_add(long double a, long double b) {
    return a + b;
}
[[gnu::noinline]] long double hw_sub(long double a, long double b) {
    return a - b;
}
[[gnu::noinline]] long double hw_mul(long double a, long double b) {
    return a * b;
}
[[gnu::noinline]] long double hw_div(long double a, long double b) {
    return a / b;
}
[[gnu::noinline]] long double hw_sqrt(long double a) {
    return sqrtl(a);
}
[[gnu::noinline]] int hw_compare(Op op, long double a, long double b) {
    switch (op) {
        case lt:
            return a < b;
        case le:
            return a <= b;
        case gt:
            return a > b;
        case ge:
            return a >= b;
        default:
            return a == b;
    }
}
[[gnu::noinline]] float hw_to_float(long double a) {
    return static_cast<float>(a);
}
[[gnu::noinline]] long double hw_from_float(float f) {
    return static_cast<long double>(f);
}
[[gnu::noinline]] long double hw_from_int(std::int32_t i) {
    return static_cast<long double>(i);
}
[[gnu::noinline]] std::int32_t hw_to_int(long double a) {
    return static_cast<std::int32_t>(a);
}

int soft_compare(Op op, SoftExt a, SoftExt b) {
    switch (op) {
        case lt:
            return a < b;
        case le:
            return a <= b;
        case gt:
            return a > b;
        case ge:
            return a >= b;
        default:
            return a == b;
    }
}

void check_binary(Op op, Bits a, Bits b) {
    Tally& t = tallies[op];
    feclearexcept(FE_ALL_EXCEPT);
    riego::clear_soft_ext_faults();
    const long double ha = hardware(a), hb = hardware(b);
    const SoftExt sa = soft(a), sb = soft(b);
    Bits hr{}, sr{};
    switch (op) {
        case add:
            hr = bits(hw_add(ha, hb));
            sr = bits(sa + sb);
            break;
        case sub:
            hr = bits(hw_sub(ha, hb));
            sr = bits(sa - sb);
            break;
        case mul:
            hr = bits(hw_mul(ha, hb));
            sr = bits(sa * sb);
            break;
        case div:
            hr = bits(hw_div(ha, hb));
            sr = bits(sa / sb);
            break;
        case sqrt_op:
            hr = bits(hw_sqrt(ha));
            sr = bits(sqrt(sa));
            break;
        default:
            hr = {static_cast<std::uint64_t>(hw_compare(op, ha, hb)), 0};
            sr = {static_cast<std::uint64_t>(soft_compare(op, sa, sb)), 0};
    }
    const unsigned hf = hardware_faults(), sf = riego::soft_ext_faults_raised();
    t.runs.fetch_add(1, std::memory_order_relaxed);
    if (op <= sqrt_op) count_result(t, hr, hf);
    if (op < lt && op != sqrt_op && tie(op, a, b)) t.ties.fetch_add(1, std::memory_order_relaxed);
    if (op >= lt) count_result(t, {0, 0}, hf);
    if (!(hr == sr) || hf != sf) {
        report_difference(t, show(a) + " " + show(b) + " -> x87 " + show(hr) + " faults " +
                                 std::to_string(hf) + ", soft " + show(sr) + " faults " +
                                 std::to_string(sf));
    }
}

// Values near the float rounding points: the 40 bits dropped are a tie or
// close to one, around the ends of the float range too.
Bits near_float(Rng& g) {
    const unsigned kind = static_cast<unsigned>(g() % 4);
    int biased = 16383 - 126 + static_cast<int>(g() % 254);
    if (kind == 0) biased = 16383 + 120 + static_cast<int>(g() % 16);       // around FLT_MAX
    if (kind == 1) biased = 16383 - 126 - 30 + static_cast<int>(g() % 40);  // float denormals
    std::uint64_t m = g() | top;
    const std::uint64_t low = std::uint64_t{1} << 39;
    switch (g() % 3) {
        case 0:
            m = (m & ~((low << 1) - 1)) | low;
            break;  // a tie
        case 1:
            m = (m & ~((low << 1) - 1)) | (low + ((g() & 1) ? 1 : -1));
            break;  // next to one
        default:
            break;
    }
    return {m, static_cast<std::uint16_t>(((g() & 1) << 15) | static_cast<unsigned>(biased))};
}

void check_conversions(Rng& g) {
    {
        const Bits a = (g() & 1) ? near_float(g) : any_value(g);
        feclearexcept(FE_ALL_EXCEPT);
        riego::clear_soft_ext_faults();
        const float h = hw_to_float(hardware(a));
        const float s = static_cast<float>(soft(a));
        const unsigned hf = hardware_faults(), sf = riego::soft_ext_faults_raised();
        Tally& t = tallies[to_float];
        t.runs.fetch_add(1, std::memory_order_relaxed);
        const std::uint32_t fb = std::bit_cast<std::uint32_t>(h);
        if ((fb & 0x7F800000u) == 0 && (fb & 0x7FFFFFu) != 0)
            t.denormal.fetch_add(1, std::memory_order_relaxed);
        if ((fb & 0x7FFFFFFFu) == 0x7F800000u) t.infinite.fetch_add(1, std::memory_order_relaxed);
        const int biased = a.sign_exponent & 0x7FFF;
        if (biased >= 16383 - 126 && biased <= 16383 + 127 &&
            (a.mantissa & ((std::uint64_t{1} << 40) - 1)) == (std::uint64_t{1} << 39)) {
            t.ties.fetch_add(1, std::memory_order_relaxed);
        }
        count_result(t, {0, 0}, hf);
        if (std::bit_cast<std::uint32_t>(h) != std::bit_cast<std::uint32_t>(s) || hf != sf) {
            report_difference(tallies[to_float],
                              show(a) + " -> x87 " +
                                  std::to_string(std::bit_cast<std::uint32_t>(h)) + ", soft " +
                                  std::to_string(std::bit_cast<std::uint32_t>(s)));
        }
    }
    {
        const std::uint32_t fb = static_cast<std::uint32_t>(g());
        const float f = std::bit_cast<float>(fb);
        feclearexcept(FE_ALL_EXCEPT);
        riego::clear_soft_ext_faults();
        const Bits h = bits(hw_from_float(f));
        const Bits s = bits(SoftExt(f));
        const unsigned hf = hardware_faults(), sf = riego::soft_ext_faults_raised();
        tallies[from_float].runs.fetch_add(1, std::memory_order_relaxed);
        if (!(h == s) || hf != sf)
            report_difference(tallies[from_float],
                              std::to_string(fb) + " -> " + show(h) + " / " + show(s));
    }
    {
        const auto i = static_cast<std::int32_t>(static_cast<std::uint32_t>(g()) >> (g() % 32));
        const std::int32_t v = (g() & 1) ? -i : i;
        const Bits h = bits(hw_from_int(v));
        const Bits s = bits(SoftExt(v));
        tallies[from_int].runs.fetch_add(1, std::memory_order_relaxed);
        if (!(h == s)) report_difference(tallies[from_int], std::to_string(v));
    }
    {
        // Inside the 32-bit range (the only values the suite converts), down
        // to fractions and across the integer and half-integer points.
        Bits a = normal(g, 16383 - 3 + static_cast<int>(g() % 34));
        if (g() & 1) a.mantissa &= ~((std::uint64_t{1} << (g() % 40)) - 1);
        const long double h = hardware(a);
        if (h > -2147483649.0L && h < 2147483648.0L) {
            const std::int32_t hi = hw_to_int(h);
            const auto si = static_cast<std::int32_t>(soft(a));
            tallies[to_int].runs.fetch_add(1, std::memory_order_relaxed);
            if (hi != si) report_difference(tallies[to_int], show(a));
        }
    }
}

void basic_operations(std::uint64_t pairs, std::uint64_t seed) {
    Rng g(seed);
    for (std::uint64_t k = 0; k < pairs; ++k) {
        for (int op = add; op <= eq; ++op) {
            const auto [a, b] = operand_pair(g);
            check_binary(static_cast<Op>(op), a, b);
        }
        check_conversions(g);
    }
}

}  // namespace

// power and log10 ----------------------------------------------------------------

// The arguments come from the formulas of the suite: each draws the stored
// floats of a formula from the ranges the programs meet, and evaluates the
// argument itself (1 - y, q / k, 1 / x, the Colebrook sum) in both types. A
// tenth of them are any extended values, for the rest of the domain.
enum Formula {
    colebrook,
    log10_any,
    di_5,
    connection,
    y_275,
    y_375,
    y_175,
    feed_point,
    slope_ratio,
    emitter_law,
    power_any,
    formula_count
};

struct FunctionTally {
    const char* name;
    std::atomic<std::uint64_t> runs{0};
    std::atomic<std::uint64_t> differences{0};        // software type against hardware type
    std::atomic<std::uint64_t> misrounded{0};         // against the binary128 rounded once
    std::atomic<std::uint64_t> undecided{0};          // binary128 too close to a tie to tell
    std::atomic<std::uint64_t> slow_way{0};           // unlike the function without its fast way
    std::atomic<std::uint64_t> from_glibc{0};         // bits unlike the C library's powl or log10l
    std::atomic<std::uint64_t> stored_from_glibc{0};  // ... and unlike it once rounded to float
};

std::array<FunctionTally, formula_count> function_tallies{{{"log10: Colebrook sum"},
                                                           {"log10: any"},
                                                           {"di^5"},
                                                           {"di^1.84..1.89"},
                                                           {"y^2.75, (1-y)^2.75"},
                                                           {"y^3.75, (1-y)^3.75"},
                                                           {"y^1.75, (1-y)^1.75"},
                                                           {"u^0.57, u^1.57"},
                                                           {"r^1.57"},
                                                           {"(q/k)^(1/x)"},
                                                           {"x^y: any"}}};

float log_uniform(Rng& g, double low, double high) {
    std::uniform_real_distribution<double> d(std::log(low), std::log(high));
    return static_cast<float>(std::exp(d(g)));
}
float uniform(Rng& g, double low, double high) {
    std::uniform_real_distribution<double> d(low, high);
    return static_cast<float>(d(g));
}

// An argument pair evaluated in one type T (long double or SoftExt).
template <class T>
std::pair<T, T> formula_arguments(Formula f, const std::array<float, 4>& v) {
    const auto x = [](float a) { return static_cast<T>(a); };
    switch (f) {
        case colebrook: {
            const float di = v[0], y = v[1], Re = static_cast<float>(x(352.64f) * x(v[2]) / x(di));
            return {x(0.002f) / (x(3.71f) * x(di)) + x(2.51f) * x(y) / x(Re), x(0.0f)};
        }
        case di_5:
            return {x(v[0]), x(5.0f)};
        case connection:
            return {x(v[0]), x(v[1])};
        case y_275:
            return {v[3] > 0.5f ? x(v[0]) : x(1.0f) - x(v[0]), x(2.75f)};
        case y_375:
            return {v[3] > 0.5f ? x(v[0]) : x(1.0f) - x(v[0]), x(3.75f)};
        case y_175:
            return {v[3] > 0.5f ? x(v[0]) : x(1.0f) - x(v[0]), x(1.75f)};
        case feed_point: {
            const float u = static_cast<float>(x(0.37f) * x(v[0]));
            return {x(u), v[3] > 0.5f ? x(0.57f) : x(1.57f)};
        }
        case slope_ratio:
            return {v[3] > 0.5f ? x(v[0]) : -x(-v[1]), x(1.57f)};
        case emitter_law:
            return {x(v[0]) / x(v[1]), x(1.0f) / x(v[2])};
        default:
            return {x(v[0]), x(v[1])};
    }
}

std::array<float, 4> formula_floats(Formula f, Rng& g) {
    const float coin = uniform(g, 0, 1);
    switch (f) {
        case colebrook:
            return {log_uniform(g, 0.5, 500), log_uniform(g, 0.1, 1000), log_uniform(g, 1, 1e6),
                    coin};
        case di_5:
            return {log_uniform(g, 0.3, 300), 0, 0, coin};
        case connection: {
            static constexpr float e[] = {1.84f, 1.87f, 1.89f};
            return {log_uniform(g, 0.5, 200), e[g() % 3], 0, coin};
        }
        case y_275:
        case y_375:
        case y_175: {
            // The feeding point y in [0, 1]: uniform, and near both ends.
            const float y =
                (g() & 1) ? uniform(g, 0, 1)
                          : ((g() & 1) ? log_uniform(g, 1e-9, 1) : 1.0f - log_uniform(g, 1e-8, 1));
            return {std::clamp(y, 0.0f, 1.0f), 0, 0, coin};
        }
        case feed_point:
            return {log_uniform(g, 1e-6, 1000), 0, 0, coin};
        case slope_ratio:
            return {log_uniform(g, 1e-6, 1000), -log_uniform(g, 1e-7, 1), 0, coin};
        case emitter_law:
            return {log_uniform(g, 0.1, 100), log_uniform(g, 0.05, 20), log_uniform(g, 0.02, 1.5),
                    coin};
        default:
            return {0, 0, 0, coin};
    }
}

// Any extended value for the function: positive for log10; for powers a
// base over the whole range, a sign now and then with an integer exponent,
// and exponents small enough to keep most results finite.
// The encodings the formulas can make: the integer bit set exactly when the
// exponent field is not 0. (power and log10 read the bits as their value
// either way, the same code in both types; only the binary128 reference,
// through the x87 and the C library, would read the others otherwise.)
bool plain_encoding(Bits b) {
    return ((b.sign_exponent & 0x7FFF) != 0) == ((b.mantissa >> 63) != 0);
}

std::pair<Bits, Bits> any_arguments(Formula f, Rng& g) {
    Bits x = any_value(g);
    while (!plain_encoding(x)) x = any_value(g);
    if (f == log10_any) {
        if (g() % 4 == 0) x = normal(g, 16383 - (g() & 1));  // near 1, where log10 is small
        x.sign_exponent &= 0x7FFF;
        return {x, {0, 0}};
    }
    if (g() % 4 != 0) x.sign_exponent &= 0x7FFF;
    Bits y = normal(g, 16383 - 40 + static_cast<int>(g() % 48));
    if (g() % 3 == 0)
        y = bits(static_cast<long double>(static_cast<std::int32_t>(g() % 200) - 100));
    if (g() % 5 == 0 && (y.sign_exponent & 0x7FFF) != 0)
        y.mantissa = short_mantissa(g, 1 + static_cast<int>(g() % 8));
    return {x, y};
}

// The correctly rounded value from binary128, unless it lies too close to a
// tie of the 64-bit mantissa to tell.
bool reference(__float128 q, long double& out) {
    if (isnanq(q) || isinfq(q) || q == 0) {
        out = static_cast<long double>(q);
        return true;
    }
    const long double r = static_cast<long double>(q);
    if (std::isinf(r) || r == 0) {
        out = r;
        return true;
    }
    const long double other =
        std::nextafter(r, q > static_cast<__float128>(r) ? HUGE_VALL : -HUGE_VALL);
    const __float128 tie = (static_cast<__float128>(r) + static_cast<__float128>(other)) / 2;
    if (fabsq(q - tie) <= fabsq(q) * static_cast<__float128>(0x1p-106L)) return false;
    out = r;
    return true;
}

// x^y exactly, for x = +-X 2^ex (X odd) and y = P / 2^s (s <= 6,
// 0 < P <= 64) when it is a binary number at all, rounded once to nearest
// with ties to even: what binary128 cannot tell, at a tie. False when x^y
// is not a binary number, or falls outside the normal range.
bool exact_reference(Bits x, Bits y, long double& out) {
    std::uint64_t mx = 0, my = 0;
    int ex = 0, ey = 0;
    const bool negative_x = (x.sign_exponent & 0x8000) != 0;
    if ((y.sign_exponent & 0x8000) || !unpacked(x, mx, ex) || !unpacked(y, my, ey)) return false;
    // x = mx 2^(ex - 16383 - 63), y = my 2^(ey - 16383 - 63).
    const int tx = std::countr_zero(mx), ty = std::countr_zero(my);
    std::uint64_t X = mx >> tx;
    std::int64_t x_exponent = ex - 16383 - 63 + tx;
    const int y_exponent = ey - 16383 - 63 + ty;
    if (y_exponent > 6 || y_exponent < -6) return false;
    const std::uint64_t P = (my >> ty) << (y_exponent > 0 ? y_exponent : 0);  // y = P / 2^s
    if (P > 64 || (negative_x && y_exponent < 0)) return false;
    for (int k = 0; k < -y_exponent; ++k) {  // X must be a perfect square, 2^-y_exponent times over
        std::uint64_t r = static_cast<std::uint64_t>(std::sqrt(static_cast<double>(X)));
        while (u128{r} * r > X) --r;
        while (u128{r + 1} * (r + 1) <= X) ++r;
        if (r * r != X || x_exponent % 2 != 0) return false;
        X = r;
        x_exponent /= 2;
    }
    // B = X^P in 32-bit limbs.
    std::vector<std::uint32_t> B{1};
    for (std::uint64_t k = 0; k < P; ++k) {
        std::uint64_t carry = 0;
        for (std::uint32_t& limb : B) {
            const u128 t = u128{limb} * X + carry;
            limb = static_cast<std::uint32_t>(t);
            carry = static_cast<std::uint64_t>(t >> 32);
        }
        while (carry != 0) B.push_back(static_cast<std::uint32_t>(carry)), carry >>= 32;
    }
    const auto bit = [&](int i) {
        return i < 0 ? 0u : (B[static_cast<std::size_t>(i / 32)] >> (i % 32)) & 1u;
    };
    int length = static_cast<int>(B.size()) * 32;
    while (length > 0 && bit(length - 1) == 0) --length;
    std::uint64_t m = 0;
    for (int i = length - 1; i >= length - 64; --i) m = (m << 1) | bit(i);
    bool any_below = false;
    for (int i = length - 66; i >= 0 && !any_below; --i) any_below = bit(i) != 0;
    const bool half = length > 64 && bit(length - 65);
    const bool up = half && (any_below || (m & 1));
    const std::int64_t e =
        x_exponent * static_cast<std::int64_t>(P) + (length - 64);  // x^y = m 2^e before rounding
    if (e < -16382 - 63 + 64 || e > 16383 - 63 - 1) return false;
    long double v = static_cast<long double>(m);
    if (up) v += 1.0L;  // exact: the sum has at most 64 bits, or is 2^64
    out = std::ldexp(v, static_cast<int>(e));
    if (negative_x && (P & 1) != 0) out = -out;
    return true;
}

Bits as_bits(const riego::ExtResult& r) {
    return {r.mantissa, r.sign_exponent};
}
riego::ExtBits ext_bits(Bits b) {
    return {b.mantissa, b.sign_exponent};
}

void check_function(Formula f, Bits hx, Bits hy, Bits sx, Bits sy) {
    FunctionTally& t = function_tallies[f];
    const bool is_log = f == colebrook || f == log10_any;
    t.runs.fetch_add(1, std::memory_order_relaxed);
    const Bits hr = as_bits(is_log ? riego::ext_log10(ext_bits(hx))
                                   : riego::ext_power(ext_bits(hx), ext_bits(hy)));
    const Bits sr = as_bits(is_log ? riego::ext_log10(ext_bits(sx))
                                   : riego::ext_power(ext_bits(sx), ext_bits(sy)));
    if (!(hr == sr) || !(hx == sx) || !(hy == sy)) {
        t.differences.fetch_add(1);
        return;
    }
    // One in eight, the slow way too: it decides what the fast way leaves open.
    if ((hx.mantissa ^ hy.mantissa) % 8 == 0) {
        const Bits slow = as_bits(
            is_log ? riego::ext_math_detail::log10_the_slow_way(ext_bits(hx))
                   : riego::ext_math_detail::power_the_slow_way(ext_bits(hx), ext_bits(hy)));
        if (!(slow == hr) && t.slow_way.fetch_add(1) < 3) {
            std::lock_guard<std::mutex> hold(print_lock);
            std::printf("  %s: %s ^ %s -> %s, the slow way %s\n", t.name, show(hx).c_str(),
                        show(hy).c_str(), show(hr).c_str(), show(slow).c_str());
        }
    }
    const long double x = hardware(hx), y = hardware(hy);
    const long double glibc = is_log ? log10l(x) : powl(x, y);
    const __float128 q = is_log ? log10q(static_cast<__float128>(x))
                                : powq(static_cast<__float128>(x), static_cast<__float128>(y));
    long double exact = 0;
    const long double mine = hardware(hr);
    if (!reference(q, exact) && (is_log || !exact_reference(hx, hy, exact))) {
        if (t.undecided.fetch_add(1) < 3) {
            std::lock_guard<std::mutex> hold(print_lock);
            std::printf("  %s: %s ^ %s -> %s: binary128 too close to a tie to tell\n", t.name,
                        show(hx).c_str(), show(hy).c_str(), show(hr).c_str());
        }
    } else if (!(bits(exact) == hr) && !(std::isnan(exact) && std::isnan(mine))) {
        if (t.misrounded.fetch_add(1) < 5) {
            std::lock_guard<std::mutex> hold(print_lock);
            std::printf("  %s: %s ^ %s -> %s, binary128 %s\n", t.name, show(hx).c_str(),
                        show(hy).c_str(), show(hr).c_str(), show(bits(exact)).c_str());
        }
    }
    if (!(bits(glibc) == hr) && !(std::isnan(glibc) && std::isnan(mine))) {
        t.from_glibc.fetch_add(1, std::memory_order_relaxed);
        if (std::bit_cast<std::uint32_t>(static_cast<float>(glibc)) !=
            std::bit_cast<std::uint32_t>(static_cast<float>(mine)))
            t.stored_from_glibc.fetch_add(1, std::memory_order_relaxed);
    }
}

void functions(std::uint64_t arguments, std::uint64_t seed) {
    Rng g(seed);
    fedisableexcept(FE_ALL_EXCEPT);
    for (std::uint64_t k = 0; k < arguments; ++k) {
        for (int fi = 0; fi < formula_count; ++fi) {
            const auto f = static_cast<Formula>(fi);
            if (f == log10_any || f == power_any) {
                const auto [x, y] = any_arguments(f, g);
                check_function(f, x, y, x, y);
                continue;
            }
            const std::array<float, 4> v = formula_floats(f, g);
            const auto [hx, hy] = formula_arguments<long double>(f, v);
            const auto [sx, sy] = formula_arguments<SoftExt>(f, v);
            check_function(f, bits(hx), bits(hy), bits(sx), bits(sy));
        }
    }
}

int main(int argc, char** argv) {
    const std::uint64_t pairs = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 100000;
    const std::uint64_t arguments = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 10000;
    const unsigned threads =
        argc > 3 ? static_cast<unsigned>(std::strtoul(argv[3], nullptr, 10)) : 1;
    const std::uint64_t seed = argc > 4 ? std::strtoull(argv[4], nullptr, 10) : 1;

    std::vector<std::thread> workers;
    for (unsigned t = 0; t < threads; ++t) {
        const std::uint64_t share = pairs / threads + (t < pairs % threads ? 1 : 0);
        const std::uint64_t function_share =
            arguments / threads + (t < arguments % threads ? 1 : 0);
        workers.emplace_back([=] {
            basic_operations(share, seed * 1000 + t);
            functions(function_share, seed * 1000 + 500 + t);
        });
    }
    for (auto& w : workers) w.join();

    std::uint64_t total = 0;
    std::printf("%-12s %12s %11s   %s\n", "operation", "runs", "differences",
                "ties, denormal, infinite, NaN results; invalid, division by zero, overflow");
    for (const Tally& t : tallies) {
        std::printf("%-12s %12" PRIu64 " %11" PRIu64 "   %" PRIu64 " %" PRIu64 " %" PRIu64
                    " %" PRIu64 "; %" PRIu64 " %" PRIu64 " %" PRIu64 "\n",
                    t.name, t.runs.load(), t.differences.load(), t.ties.load(), t.denormal.load(),
                    t.infinite.load(), t.nan.load(), t.invalid.load(), t.division_by_zero.load(),
                    t.overflow.load());
        total += t.differences.load();
    }
    std::printf("\n%-22s %11s %11s %10s %10s %9s %12s %12s\n", "function", "arguments",
                "differences", "misrounded", "undecided", "slow way", "glibc bits", "glibc float");
    for (const FunctionTally& t : function_tallies) {
        std::printf("%-22s %11" PRIu64 " %11" PRIu64 " %10" PRIu64 " %10" PRIu64 " %9" PRIu64
                    " %12" PRIu64 " %12" PRIu64 "\n",
                    t.name, t.runs.load(), t.differences.load(), t.misrounded.load(),
                    t.undecided.load(), t.slow_way.load(), t.from_glibc.load(),
                    t.stored_from_glibc.load());
        total += t.differences.load() + t.misrounded.load() + t.slow_way.load();
    }
    return total == 0 ? 0 : 1;
}
