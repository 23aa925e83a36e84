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
// 1262611 / 2^22, log10 4/3 as 524031 / 2^22),
// exact over the exponents of the floats: checked below against the powers
// themselves, at compile time.

// floor(log10 2^q)
constexpr int floor_log10_pow2(int q) { return (q * 1262611) >> 22; }
// floor(log10 (3/4 2^q)): the interval of a power of two is a quarter of an
// ulp below, half an ulp above.
constexpr int floor_log10_three_quarters_pow2(int q) { return (q * 1262611 - 524031) >> 22; }

// The float v = c 2^q: c below 2^24, q from -149 (the subnormals') to 104.
constexpr int q_min = -149;
constexpr int q_max = 254 - 150;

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
// In pieces, each within the compilers' step limit for one constant
// expression (clang's, where the sanitizers' build meets it, is the
// tighter).
static_assert(logarithms_of_powers_of_two_exact(q_min, -100));
static_assert(logarithms_of_powers_of_two_exact(-99, -50));
static_assert(logarithms_of_powers_of_two_exact(-49, 0));
static_assert(logarithms_of_powers_of_two_exact(1, 50));
static_assert(logarithms_of_powers_of_two_exact(51, q_max));

// G = 10^-k 2^(q + 60) rounded up, floor + 1: never below the true value,
// above it by at most one unit. 10^-k 2^q is from 1 to 10 (from 4/3 to
// 40/3 with a power of two's k), so G is from 2^60 to under 2^64.
constexpr int power_shift = 60;

constexpr std::uint64_t scaled_power(int q, int k) {
    const int twos = q + power_shift;
    // 2^twos divided by 10^k when k > 0 (twos is then positive, and a
    // floor of floors is the floor), 10^-k scaled by the power of two
    // otherwise.
    const Wide floor_value = k > 0 ? scaled_by_ten(scaled_by_two(wide(1), twos), -k)
                                   : scaled_by_two(scaled_by_ten(wide(1), -k), twos);
    const int bits = bit_length(floor_value);
    if (bits < power_shift + 1 || bits > 64 || low_64(floor_value) == ~std::uint64_t{0}) throw "G out of range";
    return low_64(floor_value) + 1;
}

// k and G of shortest_decimal for each exponent field of a float (the
// subnormals' 0 as 1), and again from 256 on for the powers of two: looked
// up rather than worked out for every float.
struct Scalings {
    std::array<std::uint64_t, 512> g{};
    std::array<std::int8_t, 512> k{};
};

constexpr Scalings scalings = [] {
    Scalings t;
    for (int field = 0; field < 255; ++field) {
        const int q = field == 0 ? q_min : field - 150;
        for (const int irregular : {0, 1}) {
            const int k = irregular != 0 ? floor_log10_three_quarters_pow2(q) : floor_log10_pow2(q);
            const auto i = static_cast<std::size_t>(field + 256 * irregular);
            t.g[i] = scaled_power(q, k);
            t.k[i] = static_cast<std::int8_t>(k);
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

// v = c 2^q, not zero. Its rounding interval runs from half an ulp below to
// half above (a quarter below for a power of two above the smallest normal,
// `irregular`), its ends included when c is even, since a decimal halfway
// reads back to the even neighbour. Scaled by 10^-k the interval is at least
// one wide and under ten: it holds one or two whole numbers, s = floor(v
// 10^-k) or s + 1, and at most one multiple of ten, which, when there, has
// the fewest digits. Otherwise the one of s and s + 1 inside, or the nearer,
// the even one halfway. `field` is the float's exponent field.
//
// The scaled values: x = n 10^-k 2^q, with n = 4c for v and 4c -+ 2 for the
// ends (4c - 1 below for a power of two), is four times v or an end scaled
// by 10^-k, below 2^30. Its product by G, floor(n 2^36 G 2^-64), is x in
// units of 2^-32, the fraction under them dropped: one product each, the
// high word alone. G exceeds the true value by under one unit, so x by
// under n 2^-60 < 2^-34: a fraction under 2^-32 is that excess alone, as a
// scaled float that is not whole is never so near a whole number (every
// float is held to std::to_chars by tests/tools/shortest_check.cpp, and
// comes out right still with a cut at 2^-28, not at 2^-24), and the cut
// drops it. x is compared with whole numbers n as with n 2^32.
inline std::uint64_t scaled(std::uint64_t g, std::uint32_t n) {
    return static_cast<std::uint64_t>(static_cast<Unsigned128>(g) * (std::uint64_t{n} << (96 - power_shift)) >> 64);
}

inline Decimal shortest_decimal(std::uint32_t c, std::uint32_t field, bool irregular) {
    const std::size_t i = field + (irregular ? 256u : 0u);
    const int k = scalings.k[i];
    const std::uint64_t g = scalings.g[i];
    const std::uint32_t cb = 4 * c;
    const std::uint64_t vb = scaled(g, cb);
    const std::uint64_t vbl = scaled(g, cb - 2 + static_cast<std::uint32_t>(irregular));
    const std::uint64_t vbr = scaled(g, cb + 2);
    // 4n inside the interval is lower <= 4n 2^32 <= upper.
    const std::uint64_t open = c & 1;
    const std::uint64_t lower = vbl + open;
    const std::uint64_t upper = vbr - open;

    const auto s = static_cast<std::uint32_t>(vb >> 34);
    const std::uint32_t tens = s / 10;
    const std::uint64_t forty_tens = std::uint64_t{40 * tens} << 32;
    const bool tens_in = lower <= forty_tens;
    const bool next_tens_in = forty_tens + (std::uint64_t{40} << 32) <= upper;
    if (tens_in || next_tens_in) return {tens + next_tens_in, k + 1};

    // The nearer of s and s + 1, the even one halfway (vb at the middle,
    // whole), is inside the interval but where s is below it: x is within
    // a half of it, and the interval, of width w at least 1, reaches w / 2
    // above x and, but for a power of two, below. A power of two's reaches
    // w / 4 below, w at least 4/3: where s is below it, s + 1 is within
    // 1 - w / 4 of x, no more than the w / 2 above.
    const std::uint64_t four_s = std::uint64_t{s} << 34;
    const bool s_in = lower <= four_s;
    const std::uint64_t middle = four_s + (std::uint64_t{2} << 32);
    const bool rounds_up = vb + (s & 1) > middle || !s_in;
    return {s + rounds_up, k};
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
// stays in its lane. A split of x into quotient q and remainder in the lane
// above, q + (x - b q) 2^w, is (x 2^w) - q (b 2^w - 1): one more product.
static_assert(std::endian::native == std::endian::little);

inline std::uint64_t eight_digits(std::uint32_t n) {
    const std::uint64_t high = n / 10000;
    const std::uint64_t halves = (std::uint64_t{n} << 32) - high * ((std::uint64_t{10000} << 32) - 1);
    const std::uint64_t hundreds = (halves * 10486 >> 20) & 0x0000007f0000007fu;
    const std::uint64_t pairs = (halves << 16) - hundreds * ((100u << 16) - 1);
    const std::uint64_t tens = (pairs * 103 >> 10) & 0x000f000f000f000fu;
    return (pairs << 8) - tens * ((10u << 8) - 1);
}

constexpr std::uint64_t zeros_as_text = 0x3030303030303030u;  // '0' in every byte

// Sixteen bytes of text in two words, the first byte the lowest of `low`:
// worked on in registers and stored whole, never read back from memory.
struct Text16 {
    std::uint64_t low;
    std::uint64_t high;
};

inline void store(char* out, Text16 t) {
    std::memcpy(out, &t.low, 8);
    std::memcpy(out + 8, &t.high, 8);
}

// A whole float's exact digits, from 2^24 on (`magnitude` its bits).
[[gnu::noinline, gnu::cold]] char* write_whole(char* out, std::uint32_t magnitude) {
    std::uint64_t n = std::uint64_t{(magnitude & 0x7fffffu) | 0x800000u} << ((magnitude >> 23) - 150);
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

// d as text at out, fixed or scientific. `large`: v may be 2^24 or more
// (its bits `magnitude`), and a whole number is then written with its own
// digits.
template <bool large>
inline char* write_decimal(char* out, Decimal d, [[maybe_unused]] std::uint32_t magnitude) {
    // m significant digits, the first of them at 10^e, as text in the
    // bytes of two words; zero digits are zero bytes.
    Text16 text{};
    int m = 9;
    int e = d.exponent + 8;
    if (d.digits >= 100000000) {
        // Nine digits: eight of d / 10 (10^7 at least: no leading zero),
        // and the last, never 0 (nine digits come from s or s + 1, which
        // end in another digit: a multiple of ten inside the interval is
        // taken first).
        const std::uint32_t tenth = d.digits / 10;
        text = {eight_digits(tenth), d.digits - 10 * tenth};
    } else {
        // Eight at most: those of d, d at least 1, less the leading zeros
        // (the top bit, never set in digits of 0 to 9, spares a test for
        // 0) and the trailing ones (a multiple of ten's may end in zeros,
        // never in eight).
        const std::uint64_t eight = eight_digits(d.digits);
        const int lead = static_cast<int>(static_cast<unsigned>(std::countr_zero(eight | std::uint64_t{1} << 63)) / 8);
        text = {eight >> (8 * lead), 0};
        m = 8 - lead - static_cast<int>(static_cast<unsigned>(std::countl_zero(eight | 1)) / 8);
        e -= 1 + lead;
    }
    // '0' in every byte after the digits.
    text.low += zeros_as_text;
    text.high += zeros_as_text;
    const auto scientific_size = [m] { return m + (m > 1) + 4; };  // d.ddde+XX

    if (e < 0) {
        if (1 - e + m <= scientific_size()) {  // 0.000ddd
            std::memcpy(out, "0.000000", 8);
            store(out + 1 - e, text);
            return out + 1 - e + m;
        }
    } else if (m > e + 1) {  // ddd.ddd, always shorter
        // The digits after the point, at most 8 as e + 1 is at least 1:
        // the text from its byte e + 1 on (8 e + 8 as two shifts, as it may
        // be 64).
        const std::uint64_t after_point = (text.low >> (8 * e) >> 8) | text.high << (56 - 8 * e);
        store(out, text);
        out[e + 1] = '.';
        std::memcpy(out + e + 2, &after_point, 8);
        return out + m + 1;
    } else if (e + 1 <= scientific_size()) {  // a whole number
        // From 2^24 on the shortest digits may not be the float's own
        // (1073741800 for 1073741824): its own are written, exactly.
        if constexpr (large) {
            if (magnitude >> 23 > 150) return write_whole(out, magnitude);
        }
        store(out, text);  // the zeros after the digits in it: e below 8
        return out + e + 1;
    }
    out[0] = static_cast<char>(text.low);
    store(out + 1, text);
    out[1] = '.';
    char* const power = out + m + (m > 1);
    const int abs_e = e < 0 ? -e : e;  // at most 45
    power[0] = 'e';
    power[1] = e < 0 ? '-' : '+';
    power[2] = static_cast<char>('0' + abs_e / 10);
    power[3] = static_cast<char>('0' + abs_e % 10);
    return power + 4;
}

constexpr std::uint32_t smallest_normal = 0x00800000u, infinity = 0x7f800000u;

// The floats that write_shortest_float leaves aside, at out (after any
// sign): zero, the subnormals and the smallest normal, whose interval is
// regular, the floats from 10^7 on, the infinities and NaNs.
[[gnu::noinline, gnu::cold]] char* write_rare(char* out, std::uint32_t magnitude) {
    if (magnitude == 0) {
        out[0] = '0';
        return out + 1;
    }
    if (magnitude >= infinity) {
        std::memcpy(out, magnitude > infinity ? "nan" : "inf", 3);
        return out + 3;
    }
    const std::uint32_t fraction = magnitude & 0x7fffffu;
    const std::uint32_t field = magnitude >> 23;
    const bool normal = magnitude > smallest_normal;
    const std::uint32_t c = magnitude >= smallest_normal ? fraction | smallest_normal : fraction;
    return write_decimal<true>(out, shortest_decimal(c, field, normal && fraction == 0), magnitude);
}

}  // namespace

char* write_shortest_float(char* first, float v) {
    const auto bits = std::bit_cast<std::uint32_t>(v);
    first[0] = '-';
    char* const out = first + (bits >> 31);
    const std::uint32_t magnitude = bits & 0x7fffffffu;
    // The normal floats above the smallest and below 10^7 here, whose
    // whole numbers are their own digits (below 2^24); the rest aside.
    constexpr std::uint32_t ten_million = std::bit_cast<std::uint32_t>(1e7f);
    if (magnitude - (smallest_normal + 1) >= ten_million - (smallest_normal + 1)) [[unlikely]] {
        return write_rare(out, magnitude);
    }
    const std::uint32_t fraction = bits & 0x7fffffu;
    const Decimal d = shortest_decimal(fraction | smallest_normal, magnitude >> 23, fraction == 0);
    return write_decimal<false>(out, d, magnitude);
}

}  // namespace riego
