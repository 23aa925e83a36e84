#include "console/shortest_float.hpp"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

namespace riego {
namespace {

// ---------------------------------------------------------------------------
// The floors of logarithms that place a float's interval among the powers of
// ten, as products by a binary fraction of the logarithm (log10 2 as
// 1262611 / 2^22, log10 4/3 as 524031 / 2^22, log2 10 as 1741647 / 2^19),
// exact over the exponents of the floats: checked below against the powers
// themselves, at compile time.

// floor(log10 2^q)
constexpr int floor_log10_pow2(int q) { return (q * 1262611) >> 22; }
// floor(log10 (3/4 2^q)): the interval of a power of two is a quarter of an
// ulp below, half an ulp above.
constexpr int floor_log10_three_quarters_pow2(int q) { return (q * 1262611 - 524031) >> 22; }
// floor(log2 10^e)
constexpr int floor_log2_pow10(int e) { return (e * 1741647) >> 19; }

// The float v = c 2^q: c below 2^24, q from -149 (the subnormals') to 104.
constexpr int q_min = -149;
constexpr int q_max = 254 - 150;
constexpr int k_min = floor_log10_pow2(q_min);
constexpr int k_max = floor_log10_pow2(q_max);

// ---------------------------------------------------------------------------
// A non-negative integer of 256 bits, for the exact arithmetic of the table
// and of its checks, at compile time only.
struct Wide {
    std::array<std::uint32_t, 8> limb{};  // the least significant first
};

constexpr Wide wide(std::uint32_t a) {
    Wide w;
    w.limb[0] = a;
    return w;
}

constexpr Wide times(Wide w, std::uint32_t m) {
    std::uint64_t carry = 0;
    for (std::uint32_t& l : w.limb) {
        const std::uint64_t p = std::uint64_t{l} * m + carry;
        l = static_cast<std::uint32_t>(p);
        carry = p >> 32;
    }
    if (carry != 0) throw "256 bits are not enough";
    return w;
}

// floor(w / d)
constexpr Wide divided(Wide w, std::uint32_t d) {
    std::uint64_t remainder = 0;
    for (std::size_t i = w.limb.size(); i-- > 0;) {
        const std::uint64_t part = remainder << 32 | w.limb[i];
        w.limb[i] = static_cast<std::uint32_t>(part / d);
        remainder = part % d;
    }
    return w;
}

constexpr int bit_length(const Wide& w) {
    for (std::size_t i = w.limb.size(); i-- > 0;) {
        if (w.limb[i] != 0) return static_cast<int>(32 * i) + std::bit_width(w.limb[i]);
    }
    return 0;
}

constexpr std::uint32_t limb_or_zero(const Wide& w, int i) {
    return i >= 0 && i < static_cast<int>(w.limb.size()) ? w.limb[static_cast<std::size_t>(i)] : 0;
}

// w 2^n, or floor(w 2^n) for a negative n
constexpr Wide scaled_by_two(const Wide& w, int n) {
    if (n > 0 && bit_length(w) + n > 32 * static_cast<int>(w.limb.size())) throw "256 bits are not enough";
    Wide r;
    for (std::size_t i = 0; i < r.limb.size(); ++i) {
        const int source = 32 * static_cast<int>(i) - n;  // the bit of w that lands at bit 32 i
        const int low = source >= 0 ? source / 32 : -((31 - source) / 32);  // floor(source / 32)
        const std::uint64_t pair = std::uint64_t{limb_or_zero(w, low + 1)} << 32 | limb_or_zero(w, low);
        r.limb[i] = static_cast<std::uint32_t>(pair >> (source - 32 * low));
    }
    return r;
}

// w 10^n, or floor(w 10^n) for a negative n: nine digits at a time.
constexpr Wide scaled_by_ten(Wide w, int n) {
    for (; n >= 9; n -= 9) w = times(w, 1000000000);
    for (; n <= -9; n += 9) w = divided(w, 1000000000);
    std::uint32_t rest = 1;
    for (int i = 0; i < (n < 0 ? -n : n); ++i) rest *= 10;
    return n < 0 ? divided(w, rest) : times(w, rest);
}

constexpr bool less(const Wide& a, const Wide& b) {
    for (std::size_t i = a.limb.size(); i-- > 0;) {
        if (a.limb[i] != b.limb[i]) return a.limb[i] < b.limb[i];
    }
    return false;
}

constexpr std::uint64_t low_64(const Wide& w) { return std::uint64_t{w.limb[1]} << 32 | w.limb[0]; }

// a 2^x 10^y < b 2^u 10^w, exactly: both sides multiplied by the powers
// that leave every exponent non-negative.
constexpr bool less_scaled(std::uint32_t a, int x, int y, std::uint32_t b, int u, int w) {
    const int twos = x < u ? x : u;
    const int tens = y < w ? y : w;
    return less(scaled_by_ten(scaled_by_two(wide(a), x - twos), y - tens),
                scaled_by_ten(scaled_by_two(wide(b), u - twos), w - tens));
}

// The logarithms' floors over every exponent of a float: 10^k <= 2^q < 10^(k+1),
// and 4 10^k <= 3 2^q < 4 10^(k+1) for the powers of two.
constexpr bool logarithms_of_powers_of_two_exact(int q_from, int q_to) {
    for (int q = q_from; q <= q_to; ++q) {
        const int k = floor_log10_pow2(q);
        if (less_scaled(1, q, 0, 1, 0, k) || !less_scaled(1, q, 0, 1, 0, k + 1)) return false;
        const int k34 = floor_log10_three_quarters_pow2(q);
        if (less_scaled(3, q, 0, 4, 0, k34) || !less_scaled(3, q, 0, 4, 0, k34 + 1)) return false;
    }
    return true;
}
constexpr bool logarithms_of_powers_of_ten_exact(int k_from, int k_to) {
    for (int k = k_from; k <= k_to; ++k) {
        const int b = floor_log2_pow10(-k);  // 2^b <= 10^-k < 2^(b+1)
        if (less_scaled(1, 0, -k, 1, b, 0) || !less_scaled(1, 0, -k, 1, b + 1, 0)) return false;
    }
    return true;
}
// In pieces, each within the compilers' step limit for one constant
// expression (clang's, where the sanitizers' build meets it, is the
// tighter).
static_assert(logarithms_of_powers_of_two_exact(q_min, -100));
static_assert(logarithms_of_powers_of_two_exact(-99, -50));
static_assert(logarithms_of_powers_of_two_exact(-49, 0));
static_assert(logarithms_of_powers_of_two_exact(1, 50));
static_assert(logarithms_of_powers_of_two_exact(51, q_max));
static_assert(logarithms_of_powers_of_ten_exact(k_min - 1, -30));
static_assert(logarithms_of_powers_of_ten_exact(-29, 0));
static_assert(logarithms_of_powers_of_ten_exact(1, k_max));

// The shift h of shortest_decimal, q + floor(log2 10^-k) + 1, is 1 to 4 for
// every exponent; and the powers of two's k stays in the table.
constexpr bool shifts_in_range() {
    for (int q = q_min; q <= q_max; ++q) {
        for (const int k : {floor_log10_pow2(q), floor_log10_three_quarters_pow2(q)}) {
            const int h = q + floor_log2_pow10(-k) + 1;
            if (h < 1 || h > 4) return false;
        }
    }
    return floor_log10_three_quarters_pow2(q_min + 1) >= k_min;
}
static_assert(shifts_in_range());

// g(k): 10^-k as a 64-bit number with its first bit at 2^63, rounded up:
// floor(10^-k 2^(63 - b)) + 1 with b = floor(log2 10^-k). Never below the
// true power, and above it by at most one unit of its last bit.
constexpr std::uint64_t power_of_ten_64(int k) {
    const int b = floor_log2_pow10(-k);
    // floor(10^-k 2^(63 - b)): 2^(63 - b) divided by 10^k when k > 0 (a
    // floor of floors is the floor), 10^-k scaled by the power of two
    // otherwise.
    const Wide floor_value = k > 0 ? scaled_by_ten(scaled_by_two(wide(1), 63 - b), -k)
                                   : scaled_by_two(scaled_by_ten(wide(1), -k), 63 - b);
    if (bit_length(floor_value) != 64 || low_64(floor_value) == ~std::uint64_t{0}) throw "not a 64-bit power";
    return low_64(floor_value) + 1;
}

constexpr auto powers_of_ten = [] {
    std::array<std::uint64_t, k_max - k_min + 1> table{};
    for (int k = k_min; k <= k_max; ++k) table[static_cast<std::size_t>(k - k_min)] = power_of_ten_64(k);
    return table;
}();

// k, h and g of shortest_decimal for each exponent field of a float (the
// subnormals' 0 as 1), and again from 256 on for the powers of two: looked
// up rather than worked out for every float.
struct Scalings {
    std::array<std::uint64_t, 512> g{};
    std::array<std::int8_t, 512> k{};
    std::array<std::uint8_t, 512> h{};
};

constexpr Scalings scalings = [] {
    Scalings t;
    for (int field = 0; field < 255; ++field) {
        const int q = field == 0 ? q_min : field - 150;
        for (const int irregular : {0, 1}) {
            const int k = irregular != 0 ? floor_log10_three_quarters_pow2(q) : floor_log10_pow2(q);
            const auto i = static_cast<std::size_t>(field + 256 * irregular);
            t.g[i] = powers_of_ten[static_cast<std::size_t>(k - k_min)];
            t.k[i] = static_cast<std::int8_t>(k);
            t.h[i] = static_cast<std::uint8_t>(q + floor_log2_pow10(-k) + 1);
        }
    }
    return t;
}();

// ---------------------------------------------------------------------------
// The shortest digits.

// d 10^e
struct Decimal {
    std::uint32_t digits;
    int exponent;
};

// The products by the table's powers, in 128 bits: GCC and clang have the
// type on every platform of the suite (x86-64, aarch64, WebAssembly).
#if !defined(__SIZEOF_INT128__)
#error "shortest_float needs unsigned __int128"
#endif
__extension__ using Unsigned128 = unsigned __int128;

// x = m 2^-64 g, with m = cb 2^h, is four times a bound or v itself scaled
// by 10^-k (below 2^30); returns it rounded to odd: floor(x), with the last
// bit set when x is not whole, so that comparing it with an even number
// compares x itself. g exceeds the true power by under one unit, so x by
// under m 2^-64 < 2^-34: a fraction under 2^-32 is that excess alone, as
// a scaled float that is not whole is never so near a whole number (every
// float is held to std::to_chars by tests/tools/shortest_check.cpp, and
// comes out right still with a cut at 2^-28, not at 2^-24).
inline std::uint32_t scaled_to_odd(std::uint64_t g, std::uint32_t m) {
    const Unsigned128 p = static_cast<Unsigned128>(g) * m;
    return static_cast<std::uint32_t>(p >> 64) | static_cast<std::uint32_t>((static_cast<std::uint64_t>(p) >> 32) != 0);
}

// v = c 2^q, not zero. Its rounding interval runs from half an ulp below to
// half above (a quarter below for a power of two above the smallest normal,
// `irregular`), its ends included when c is even, since a decimal halfway
// reads back to the even neighbour. Scaled by 10^-k the interval is at least
// one wide and under ten: it holds one or two whole numbers, s = floor(v
// 10^-k) or s + 1, and at most one multiple of ten, which, when there, has
// the fewest digits. Otherwise the one of s and s + 1 inside, or the nearer,
// the even one halfway. `field` is the float's exponent field.
Decimal shortest_decimal(std::uint32_t c, std::uint32_t field, bool irregular) {
    const std::size_t i = field + (irregular ? 256u : 0u);
    const int k = scalings.k[i];
    const int h = scalings.h[i];  // 1 to 4: 4c 2^h below 2^30
    const std::uint64_t g = scalings.g[i];
    const std::uint32_t cb = c << 2;
    const std::uint32_t vb = scaled_to_odd(g, cb << h);
    const std::uint32_t vbl = scaled_to_odd(g, (cb - 2 + static_cast<std::uint32_t>(irregular)) << h);
    const std::uint32_t vbr = scaled_to_odd(g, (cb + 2) << h);
    // 4n inside the interval is lower <= 4n <= upper.
    const std::uint32_t open = c & 1;
    const std::uint32_t lower = vbl + open;
    const std::uint32_t upper = vbr - open;

    const std::uint32_t s = vb >> 2;
    const std::uint32_t tens = s / 10;
    const bool tens_in = lower <= 40 * tens;
    const bool next_tens_in = 40 * tens + 40 <= upper;
    if (tens_in || next_tens_in) return {tens + next_tens_in, k + 1};

    const bool s_in = lower <= 4 * s;
    const bool next_in = 4 * s + 4 <= upper;
    if (s_in != next_in) return {s + next_in, k};
    const std::uint32_t middle = 4 * s + 2;
    const bool up = vb > middle || (vb == middle && (s & 1) != 0);
    return {s + up, k};
}

// ---------------------------------------------------------------------------
// The text.

// Eight decimal digits in the eight bytes of one word, the first digit in
// the lowest byte (the first in memory: the suite's platforms are all
// little-endian), their values 0 to 9: n below 10^8 split in halves of four
// digits, each in 32 bits, then in pairs, each in 16, then in digits, each
// in 8, every split of every lane by one product. The quotients by 100 of
// numbers below 10^4 as a product by 10486 / 2^20, those by 10 of numbers
// below 100 by 103 / 2^10: exact over those ranges, and each lane's product
// stays in its lane.
static_assert(std::endian::native == std::endian::little);

std::uint64_t eight_digits(std::uint32_t n) {
    const std::uint64_t halves = n / 10000 | std::uint64_t{n % 10000} << 32;
    const std::uint64_t hundreds = (halves * 10486 >> 20) & 0x0000007f0000007fu;
    const std::uint64_t pairs = hundreds | (halves - 100 * hundreds) << 16;
    const std::uint64_t tens = (pairs * 103 >> 10) & 0x000f000f000f000fu;
    return tens | (pairs - 10 * tens) << 8;
}

constexpr std::uint64_t zeros_as_text = 0x3030303030303030u;  // '0' in every byte

// A whole number's exact digits.
char* write_whole(char* out, std::uint64_t n) {
    char text[20];
    char* p = text + sizeof text;
    do {
        *--p = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n != 0);
    const auto size = static_cast<std::size_t>(text + sizeof text - p);
    std::memcpy(out, p, size);
    return out + size;
}

}  // namespace

char* write_shortest_float(char* first, float v) {
    // Every byte of the room written first: the moves below copy sixteen
    // bytes at a time, some past the digits.
    std::memset(first, 0, shortest_float_room);
    const auto bits = std::bit_cast<std::uint32_t>(v);
    first[0] = '-';
    char* const out = first + (bits >> 31);
    const std::uint32_t magnitude = bits & 0x7fffffffu;
    const std::uint32_t fraction = bits & 0x7fffffu;
    const std::uint32_t field = magnitude >> 23;
    std::uint32_t c = fraction | std::uint32_t{1} << 23;
    bool irregular = fraction == 0;
    // Apart from the normal floats above the smallest: zero, the
    // subnormals and the smallest normal, whose interval is regular, the
    // infinities and NaNs.
    constexpr std::uint32_t smallest_normal = 0x00800000u, infinity = 0x7f800000u;
    if (magnitude - (smallest_normal + 1) >= infinity - (smallest_normal + 1)) {
        if (magnitude >= infinity) {
            std::memcpy(out, fraction != 0 ? "nan" : "inf", 3);
            return out + 3;
        }
        if (magnitude == 0) {
            out[0] = '0';
            return out + 1;
        }
        if (magnitude < smallest_normal) c = fraction;
        irregular = false;
    }
    const Decimal d = shortest_decimal(c, field, irregular);

    // The digits as nine, leading zeros included, at out + 1; m significant
    // ones, the first of them at 10^e.
    const std::uint32_t top = d.digits / 100000000;
    const std::uint64_t rest = eight_digits(d.digits - top * 100000000);
    char* const nine = out + 1;
    nine[0] = static_cast<char>('0' + top);
    const std::uint64_t rest_text = rest + zeros_as_text;
    std::memcpy(nine + 1, &rest_text, 8);
    // The zero digits, zero bytes of the words: eight leading ones below
    // 10; the trailing ones never all eight (digits from s or s + 1 end in
    // another digit, and those of a multiple of ten are below 10^8), so
    // that rest is never zero.
    const int lead = static_cast<int>(static_cast<unsigned>(std::countr_zero(rest << 8 | top)) / 8);
    const int m = 9 - lead - static_cast<int>(static_cast<unsigned>(std::countl_zero(rest | 1)) / 8);
    const int e = d.exponent + 8 - lead;
    const char* const significant = nine + lead;
    const int scientific_size = m + (m > 1) + 4;  // d.ddde+XX

    char head[16];
    std::memcpy(head, significant, 16);
    if (e < 0) {
        if (1 - e + m <= scientific_size) {  // 0.000ddd
            std::memcpy(out, "0.000000", 8);
            std::memcpy(out + 1 - e, head, 16);
            return out + 1 - e + m;
        }
    } else if (m > e + 1) {  // ddd.ddd, always shorter
        char tail[16];
        std::memcpy(tail, significant + e + 1, 16);
        std::memcpy(out, head, 16);
        out[e + 1] = '.';
        std::memcpy(out + e + 2, tail, 16);
        return out + m + 1;
    } else if (e + 1 <= scientific_size) {  // a whole number
        // From 2^24 on the shortest digits may not be the float's own
        // (1073741800 for 1073741824): its own are written, exactly.
        if (field > 150) return write_whole(out, std::uint64_t{c} << (field - 150));
        std::memcpy(out, head, 16);
        std::memcpy(out + m, "00000000", 8);
        return out + e + 1;
    }
    std::memcpy(out + 1, head, 16);
    out[0] = out[1];
    out[1] = '.';
    char* const power = out + m + (m > 1);
    const int abs_e = e < 0 ? -e : e;  // at most 45
    power[0] = 'e';
    power[1] = e < 0 ? '-' : '+';
    power[2] = static_cast<char>('0' + abs_e / 10);
    power[3] = static_cast<char>('0' + abs_e % 10);
    return power + 4;
}

}  // namespace riego
