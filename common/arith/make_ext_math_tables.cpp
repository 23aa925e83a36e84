// Writes common/ext_math_tables.inc, the constants and tables of power and
// log10 (common/ext_math.cpp), to 238 fractional bits, each rounded to
// nearest from a 366-bit evaluation by plain series:
//
//     ln y   = 2 atanh((y - 1) / (y + 1)),  atanh u = u + u^3/3 + u^5/5 + ...
//     exp v  = 1 + v + v^2/2! + ...
//
// The CTest test ext_math_tables checks that the file in the tree is what
// this program writes.

#include <bit>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "arith/wide_fixed.hpp"

using namespace riego::wide;

namespace {

using Work = Fixed<6>;   // 366 fractional bits
using Table = Fixed<4>;  // 238, as ext_math.cpp keeps them

Work one() {
    return from_integer<6>(1);
}

// atanh u for |u| <= 1/3, to the last place of Work.
Work atanh(const Work& u) {
    const Work u2 = u * u;
    Work term = u, sum = u;
    for (std::uint64_t k = 3; !term.zero(); k += 2) {
        term = term * u2;
        sum = sum + divided(term, k);
        if (divided(term, k).zero()) break;
    }
    return sum;
}

// 1/d by Newton's iteration from a rough start, for d in [0.25, 4].
Work reciprocal(const Work& d, double rough) {
    Work r = from_scaled<6>(static_cast<std::int64_t>(rough * 0x1p52), -52);
    const Work two = from_integer<6>(2);
    for (int k = 0; k < 12; ++k) r = r * (two - d * r);
    return r;
}

Work quotient(const Work& n, const Work& d, double rough_reciprocal) {
    return n * reciprocal(d, rough_reciprocal);
}

// ln y for y in [1/2, 2].
Work ln(const Work& y, double rough) {
    const Work u = quotient(y - one(), y + one(), rough);
    const Work a = atanh(u);
    return a + a;
}

Work exp(const Work& v) {
    Work term = one(), sum = one();
    for (std::uint64_t k = 1; !term.zero(); ++k) {
        term = divided(term * v, k);
        sum = sum + term;
    }
    return sum;
}

// Rounded to nearest into the table's 238 bits.
Table rounded(const Work& v) {
    Work half;
    half.limb[1] = std::uint64_t{1} << 63;  // 2^127 units: half of the 2^128 dropped
    return resized<4>(v + half);
}

std::string limbs(const Table& t) {
    std::string s = "{{";
    for (int i = 0; i < 4; ++i) {
        char text[32];
        std::snprintf(text, sizeof text, "0x%016" PRIx64 "u%s", t.limb[i], i < 3 ? ", " : "");
        s += text;
    }
    return s + "}}";
}

// inverse[i] = round(2^127 / c), c the middle of the i-th of `entries`
// parts of the mantissas [2^63, 2^64); minus_ln_inverse[i] = -ln(inverse[i] / 2^64).
void log_table(const char* prefix, int entries) {
    const int bits = std::countr_zero(static_cast<unsigned>(entries));
    std::vector<std::uint64_t> inverse(static_cast<std::size_t>(entries));
    std::printf("constexpr std::uint64_t %sinverse[%d] = {\n", prefix, entries);
    for (int i = 0; i < entries; ++i) {
        const u128 c = (u128{1} << 63) + (u128(i) << (63 - bits)) + (u128{1} << (62 - bits));
        inverse[static_cast<std::size_t>(i)] =
            static_cast<std::uint64_t>(((u128{1} << 127) + c / 2) / c);
        std::printf("    0x%016" PRIx64 "u,\n", inverse[static_cast<std::size_t>(i)]);
    }
    std::printf("};\n\nconstexpr Table %sminus_ln_inverse[%d] = {\n", prefix, entries);
    for (const std::uint64_t v : inverse) {
        // inverse / 2^64 as a Work, whose integer is inverse * 2^(366 - 64).
        Work y;
        y.limb[4] = v;  // inverse * 2^256
        y = shifted(y, -46);
        const double rough = 1.0 / (static_cast<double>(v) * 0x1p-64 + 1.0);
        std::printf("    %s,\n", limbs(rounded(-ln(y, rough))).c_str());
    }
    std::printf("};\n\n");
}

}  // namespace

int main() {
    const Work ln2 = ln(from_integer<6>(2), 1.0 / 3.0);  // the rough 1 / (y + 1)
    const Work ninth = divided(one(), 9);
    const Work ln10 = from_integer<6>(3) * ln2 + (atanh(ninth) + atanh(ninth));  // 10 = 2^3 * 1.25
    const Work log2e = reciprocal(ln2, 1.4426950408889634);
    const Work log10e = reciprocal(ln10, 0.43429448190325176);

    std::printf("// Written by tests/tools/ext_math_tables.cpp: do not edit.\n");
    std::printf("// Values n * 2^-238 as four 64-bit limbs, least significant first.\n\n");
    std::printf("constexpr Table ln2 = %s;\n", limbs(rounded(ln2)).c_str());
    std::printf("constexpr Table log2e = %s;   // 1 / ln 2\n", limbs(rounded(log2e)).c_str());
    std::printf("constexpr Table log10e = %s;  // 1 / ln 10\n\n", limbs(rounded(log10e)).c_str());

    log_table("", 256);
    log_table("fast_", 512);
    std::printf("// 2^(j/256)\nconstexpr Table exp2_step[256] = {\n");
    for (int j = 0; j < 256; ++j) {
        std::printf("    %s,\n",
                    limbs(rounded(exp(divided(from_integer<6>(j) * ln2, 256)))).c_str());
    }
    std::printf(
        "};\n\n// 2^(j/4096), the second step of the first pass of power\nconstexpr Table "
        "exp2_fine_step[64] = {\n");
    for (int j = 0; j < 64; ++j) {
        std::printf("    %s,\n",
                    limbs(rounded(exp(divided(from_integer<6>(j) * ln2, 4096)))).c_str());
    }
    std::printf("};\n\n// 1/k for the series of ln(1 + r)\nconstexpr Table reciprocal[33] = {\n");
    std::printf("    {{0, 0, 0, 0}},\n");
    for (int k = 1; k <= 32; ++k)
        std::printf("    %s,\n",
                    limbs(rounded(divided(one(), static_cast<std::uint64_t>(k)))).c_str());
    std::printf(
        "};\n\n// 1/k! for the series of exp u\nconstexpr Table inverse_factorial[28] = {\n");
    Work f = one();
    for (int k = 0; k < 28; ++k) {
        if (k > 0) f = divided(f, static_cast<std::uint64_t>(k));
        std::printf("    %s,\n", limbs(rounded(f)).c_str());
    }
    std::printf("};\n");
}
