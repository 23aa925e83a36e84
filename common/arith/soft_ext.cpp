#include "arith/soft_ext.hpp"

#include <bit>
#include <cmath>

#include "arith/fault_report.hpp"
#include "cpu/wide_divide.hpp"

namespace riego {
namespace {

// Exact products and quotients need 128 bits (a GCC and clang extension).
__extension__ typedef unsigned __int128 u128;
__extension__ typedef __int128 i128;

int leading_zeros(u128 v) {
    const auto high = static_cast<std::uint64_t>(v >> 64);
    return high != 0 ? std::countl_zero(high)
                     : 64 + std::countl_zero(static_cast<std::uint64_t>(v));
}

constexpr int bias = 16383;
constexpr int max_biased = 0x7FFF;  // infinities and NaNs
constexpr std::uint64_t top_bit = std::uint64_t{1} << 63;
constexpr std::uint64_t quiet_bit = std::uint64_t{1} << 62;

thread_local unsigned faults_raised = 0;

// A value taken apart. A finite nonzero value is m * 2^(e - 63) with m
// normalized (top bit set), denormals included. `unsupported` are the
// encodings the x87 rejects as operands: unnormals, pseudo-infinities and
// pseudo-NaNs (soft_ext.hpp).
enum class Kind { zero, finite, infinity, nan, unsupported };
struct Parts {
    Kind kind;
    bool negative;
    int e;
    std::uint64_t m;
};

constexpr bool sign_of(SoftExt v) {
    return (v.sign_exponent & 0x8000u) != 0;
}
constexpr int biased_of(SoftExt v) {
    return v.sign_exponent & 0x7FFF;
}

Parts parts(SoftExt v) {
    const bool negative = sign_of(v);
    const int biased = biased_of(v);
    if (biased != 0 && (v.mantissa & top_bit) == 0) return {Kind::unsupported, negative, 0, 0};
    if (biased == max_biased) {
        return {(v.mantissa << 1) == 0 ? Kind::infinity : Kind::nan, negative, 0, v.mantissa};
    }
    if (v.mantissa == 0) return {Kind::zero, negative, 0, 0};
    if (biased == 0) {  // denormal, or pseudo-denormal: exponent field 0 counts as 1
        const int shift = std::countl_zero(v.mantissa);
        const int e = (biased == 0 ? 1 : biased) - bias - shift;
        return {Kind::finite, negative, e, v.mantissa << shift};
    }
    return {Kind::finite, negative, biased - bias, v.mantissa};
}

constexpr SoftExt pack(bool negative, int biased, std::uint64_t m) {
    return SoftExt::from_bits(
        m, static_cast<std::uint16_t>((negative ? 0x8000u : 0u) | static_cast<unsigned>(biased)));
}
constexpr SoftExt zero(bool negative) {
    return pack(negative, 0, 0);
}
constexpr SoftExt infinity(bool negative) {
    return pack(negative, max_biased, top_bit);
}
// The x87's default NaN, the result of an invalid operation on non-NaN operands.
constexpr SoftExt indefinite() {
    return pack(true, max_biased, top_bit | quiet_bit);
}

bool is_nan(SoftExt v) {
    return biased_of(v) == max_biased && (v.mantissa & top_bit) != 0 && (v.mantissa << 1) != 0;
}
bool is_unsupported(SoftExt v) {
    return biased_of(v) != 0 && (v.mantissa & top_bit) == 0;
}
bool is_signalling(SoftExt v) {
    return is_nan(v) && (v.mantissa & quiet_bit) == 0;
}
SoftExt quietened(SoftExt v) {
    return SoftExt::from_bits(v.mantissa | quiet_bit, v.sign_exponent);
}

// The x87's choice of result when an operand is a NaN: a signalling NaN
// raises an invalid operation; of two NaNs a quiet one wins over a signalling
// one, else the larger significand; the result is made quiet.
SoftExt propagate(SoftExt a, SoftExt b) {
    const bool na = is_nan(a), nb = is_nan(b);
    if (is_signalling(a) || is_signalling(b)) raise_fault(ArithmeticFault::invalid_operation);
    if (na && nb) {
        const bool qa = !is_signalling(a), qb = !is_signalling(b);
        if (qa != qb) return quietened(qa ? a : b);
        const std::uint64_t ma = a.mantissa | quiet_bit, mb = b.mantissa | quiet_bit;
        if (ma != mb) return quietened(ma > mb ? a : b);
        return quietened(sign_of(a) ? b : a);  // equal significands: the positive one
    }
    return quietened(na ? a : b);
}

SoftExt invalid() {
    raise_fault(ArithmeticFault::invalid_operation);
    return indefinite();
}

// Rounds r / 2^shift to an integer, to nearest with ties to even, for
// 64 <= shift; `sticky` stands for bits below r. The result fits 64 bits.
std::uint64_t shifted_rounded(u128 r, int shift, bool sticky) {
    if (shift > 128) return 0;  // below half of the last place
    if (shift == 128) {
        const u128 half = u128{1} << 127;
        return (r > half || (r == half && sticky)) ? 1 : 0;  // a tie rounds to 0, the even one
    }
    const std::uint64_t kept = static_cast<std::uint64_t>(r >> shift);
    const u128 rest = r & ((u128{1} << shift) - 1);
    const u128 half = u128{1} << (shift - 1);
    const bool up = rest > half || (rest == half && (sticky || (kept & 1) != 0));
    return kept + (up ? 1 : 0);
}

// The value (-1)^negative * r * 2^(e - 127), r normalized (bit 127 set), with
// `sticky` for nonzero bits below r, rounded into the type: to nearest, ties
// to even; gradual underflow below the normal range; an overflow raises the
// fault and gives an infinity.
SoftExt rounded(bool negative, int e, u128 r, bool sticky) {
    const int biased = e + bias;
    if (biased >= 1) {
        const std::uint64_t m = shifted_rounded(r, 64, sticky);
        int b = biased;
        std::uint64_t kept = m;
        if (m == 0 && (r >> 64) != 0) {  // rounded up past 2^64
            kept = top_bit;
            ++b;
        }
        if (b >= max_biased) {
            raise_fault(ArithmeticFault::overflow);
            return infinity(negative);
        }
        return pack(negative, b, kept);
    }
    // A denormal: the last place is that of exponent field 1, 2^(1 - bias - 63).
    const std::uint64_t m = shifted_rounded(r, 64 + (1 - biased), sticky);
    return pack(negative, (m & top_bit) != 0 ? 1 : 0, m);  // rounded up to the smallest normal
}

// Exact results on normalized operands are put together here.
SoftExt normalized_sum(bool negative, int e, u128 r) {
    if (r == 0) return zero(false);  // an exact zero sum is +0 when rounding to nearest
    const int shift = leading_zeros(r);
    return rounded(negative, e + 2 - shift, r << shift, false);
}

SoftExt general_add(SoftExt a, SoftExt b, bool subtract) {
    const Parts pa = parts(a);
    Parts pb = parts(b);
    if (pa.kind == Kind::unsupported || pb.kind == Kind::unsupported) return invalid();
    if (pa.kind == Kind::nan || pb.kind == Kind::nan) return propagate(a, b);
    pb.negative = pb.negative != subtract;
    if (pa.kind == Kind::infinity || pb.kind == Kind::infinity) {
        if (pa.kind == Kind::infinity && pb.kind == Kind::infinity && pa.negative != pb.negative)
            return invalid();
        return infinity(pa.kind == Kind::infinity ? pa.negative : pb.negative);
    }
    if (pb.kind == Kind::zero) {
        if (pa.kind == Kind::zero) return zero(pa.negative && pb.negative);
        return rounded(pa.negative, pa.e, u128{pa.m} << 64, false);  // exact
    }
    if (pa.kind == Kind::zero) return rounded(pb.negative, pb.e, u128{pb.m} << 64, false);

    // |x| >= |y|; both are placed 62 bits up in 128, which leaves a carry bit.
    const bool a_larger = pa.e > pb.e || (pa.e == pb.e && pa.m >= pb.m);
    const Parts& x = a_larger ? pa : pb;
    const Parts& y = a_larger ? pb : pa;
    const int d = x.e - y.e;
    const u128 X = u128{x.m} << 62;
    u128 Y = 0;
    bool lost = false;
    if (d < 126) {
        const u128 full = u128{y.m} << 62;
        Y = full >> d;
        lost = d > 62 && (full & ((u128{1} << d) - 1)) != 0;
    } else {
        lost = true;
    }
    Y |= lost ? 1 : 0;  // a sticky bit far below the last place keeps the rounding exact
    if (x.negative == y.negative) return normalized_sum(x.negative, x.e, X + Y);
    return normalized_sum(x.negative, x.e, X - Y);
}

// The quotient of normalized mantissas a / b, a and b in [2^63, 2^64): q =
// n / b with n = a 2^64 (when a < b) or a 2^63, so that 2^63 <= q < 2^64,
// and where the rest r / b lies: 0, strictly between 0 and 1/2, 1/2, or
// strictly above (2 bits, as the two bits below q with a sticky bit for the
// odd cases, exactly what rounding at any place needs).
struct MantissaQuotient {
    std::uint64_t kept;
    unsigned rest;  // 0: exact; 1: below half; 2: half; 3: above half
    bool smaller;
};
MantissaQuotient mantissa_quotient(std::uint64_t a, std::uint64_t b) {
    const bool smaller = a < b;
    const std::uint64_t high = smaller ? a : a >> 1;
    const std::uint64_t low = smaller ? 0 : a << 63;
    const auto [q, r] = wide_divide::divide(high, low, b);
    const std::uint64_t other = b - r;  // r < b: 2r against b without overflow
    return {q, r == 0 ? 0u : r < other ? 1u : r == other ? 2u : 3u, smaller};
}

SoftExt general_divide(SoftExt a, SoftExt b) {
    const Parts pa = parts(a), pb = parts(b);
    if (pa.kind == Kind::unsupported || pb.kind == Kind::unsupported) return invalid();
    if (pa.kind == Kind::nan || pb.kind == Kind::nan) return propagate(a, b);
    const bool negative = pa.negative != pb.negative;
    if (pa.kind == Kind::infinity) {
        if (pb.kind == Kind::infinity) return invalid();
        return infinity(negative);
    }
    if (pb.kind == Kind::infinity) return zero(negative);
    if (pb.kind == Kind::zero) {
        if (pa.kind == Kind::zero) return invalid();
        raise_fault(ArithmeticFault::division_by_zero);
        return infinity(negative);
    }
    if (pa.kind == Kind::zero) return zero(negative);
    // 64 bits of quotient with the top one set; below them, a bit that puts
    // the rest above, at or below half of the last place, and a sticky one.
    const MantissaQuotient q = mantissa_quotient(pa.m, pb.m);
    return rounded(negative, pa.e - pb.e - (q.smaller ? 1 : 0),
                   (u128{q.kept} << 64) | (u128{q.rest} << 62), (q.rest & 1) != 0);
}

}  // namespace

unsigned soft_ext_faults_raised() noexcept {
    return faults_raised;
}
void clear_soft_ext_faults() noexcept {
    faults_raised = 0;
}

void raise_fault(ArithmeticFault f) noexcept {
    faults_raised |= fault_bit(f);
    report_arithmetic_fault(f);
}

namespace soft_ext_detail {

SoftExt add(SoftExt a, SoftExt b, bool subtract) noexcept {
    return general_add(a, b, subtract);
}

SoftExt multiply(SoftExt a, SoftExt b) noexcept {
    const Parts pa = parts(a), pb = parts(b);
    if (pa.kind == Kind::unsupported || pb.kind == Kind::unsupported) return invalid();
    if (pa.kind == Kind::nan || pb.kind == Kind::nan) return propagate(a, b);
    const bool negative = pa.negative != pb.negative;
    if (pa.kind == Kind::infinity || pb.kind == Kind::infinity) {
        if (pa.kind == Kind::zero || pb.kind == Kind::zero) return invalid();
        return infinity(negative);
    }
    if (pa.kind == Kind::zero || pb.kind == Kind::zero) return zero(negative);
    const u128 p = u128{pa.m} * pb.m;  // 2^126 <= p < 2^128, exact
    const int shift = leading_zeros(p);
    return rounded(negative, pa.e + pb.e + 1 - shift, p << shift, false);
}

SoftExt divide(SoftExt a, SoftExt b) noexcept {
    return general_divide(a, b);
}

}  // namespace soft_ext_detail

SoftExt sqrt(SoftExt v) noexcept {
    const Parts p = parts(v);
    if (p.kind == Kind::unsupported) return invalid();
    if (p.kind == Kind::nan) return propagate(v, v);
    if (p.kind == Kind::zero) return v;  // sqrt(-0) = -0
    if (p.negative) return invalid();
    if (p.kind == Kind::infinity) return v;
    // v = n * 2^(p.e - 63 - s) with an even power of 2 and 2^126 <= n < 2^128.
    const int s = ((p.e - 63) & 1) == 0 ? 64 : 63;
    const u128 n = u128{p.m} << s;
    // The integer root r = floor(sqrt(n)), 2^63 <= r < 2^64: a double
    // estimate, sqrt(m) 2^32 or sqrt(2m) 2^31, within 2^11 of it; one Newton
    // step in double on the exact residual n - r^2 (below 2^77 in
    // magnitude), which leaves it within 1; then made exact.
    constexpr std::uint64_t all_ones = ~std::uint64_t{0};
    const double estimate = s == 64 ? std::sqrt(static_cast<double>(p.m)) * 0x1p32
                                    : std::sqrt(static_cast<double>(p.m) * 2.0) * 0x1p31;
    std::uint64_t r = estimate >= 0x1p64 ? all_ones : static_cast<std::uint64_t>(estimate);
    if (r < top_bit) r = top_bit;
    const auto residual =
        static_cast<i128>(n - u128{r} * r);  // modulo 2^128: the signed difference
    const double step_estimate = static_cast<double>(static_cast<std::int64_t>(residual >> 16)) *
                                 0x1p16 / (2.0 * static_cast<double>(r));
    // The step, below 2^12 in magnitude, is added as an integer: r has more
    // bits than a double holds.
    const auto step = static_cast<std::int64_t>(step_estimate);
    const std::uint64_t next = r + static_cast<std::uint64_t>(step);
    r = step > 0 && next < r ? all_ones : step < 0 && next < top_bit ? top_bit : next;
    while (u128{r} * r > n) --r;
    while (r != all_ones && u128{r + 1} * (r + 1) <= n) ++r;
    // Above r + 1/2 exactly when n - r^2 > r; a tie cannot happen.
    const u128 rest = n - u128{r} * r;
    const bool up = rest > r;
    const int e = (p.e - 63 - s) / 2 + 63;
    if (up && r == all_ones) return pack(false, e + 1 + bias, top_bit);
    return pack(false, e + bias, r + (up ? 1 : 0));
}

namespace {

enum class Order { less, equal, greater, unordered };

Order compare(SoftExt a, SoftExt b) {
    using soft_ext_detail::normal_exponent;
    const unsigned ea = normal_exponent(a), eb = normal_exponent(b);
    if (ea != 0 && eb != 0) {  // the common case: the signs, then (exponent, mantissa)
        const bool na = sign_of(a), nb = sign_of(b);
        if (na != nb) return na ? Order::less : Order::greater;
        if (ea == eb && a.mantissa == b.mantissa) return Order::equal;
        const bool below = ea < eb || (ea == eb && a.mantissa < b.mantissa);
        return below != na ? Order::less : Order::greater;
    }
    if (is_nan(a) || is_nan(b) || is_unsupported(a) || is_unsupported(b)) return Order::unordered;
    const Parts pa = parts(a), pb = parts(b);
    if (pa.kind == Kind::zero && pb.kind == Kind::zero) return Order::equal;
    if (pa.negative != pb.negative) return pa.negative ? Order::less : Order::greater;
    // Same sign: compare magnitudes as (kind, exponent, mantissa).
    const auto rank = [](const Parts& p) {
        return p.kind == Kind::zero ? 0 : p.kind == Kind::finite ? 1 : 2;
    };
    Order magnitude = Order::equal;
    if (rank(pa) != rank(pb)) {
        magnitude = rank(pa) < rank(pb) ? Order::less : Order::greater;
    } else if (pa.kind == Kind::finite && (pa.e != pb.e || pa.m != pb.m)) {
        magnitude = (pa.e < pb.e || (pa.e == pb.e && pa.m < pb.m)) ? Order::less : Order::greater;
    }
    if (!pa.negative || magnitude == Order::equal) return magnitude;
    return magnitude == Order::less ? Order::greater : Order::less;
}

Order ordered_compare(SoftExt a, SoftExt b) {
    const Order o = compare(a, b);
    if (o == Order::unordered) raise_fault(ArithmeticFault::invalid_operation);
    return o;
}

}  // namespace

int soft_ext_detail::general_order(SoftExt a, SoftExt b, bool ordered) noexcept {
    if (!ordered &&
        (is_signalling(a) || is_signalling(b) || is_unsupported(a) || is_unsupported(b)))
        raise_fault(ArithmeticFault::invalid_operation);
    const Order o = ordered ? ordered_compare(a, b) : compare(a, b);
    return o == Order::less ? -1 : o == Order::equal ? 0 : o == Order::greater ? 1 : 2;
}

float soft_ext_detail::to_float(SoftExt v) noexcept {
    const Parts p = parts(v);
    const std::uint32_t sign = p.negative ? 0x80000000u : 0u;
    switch (p.kind) {
        case Kind::zero:
            return std::bit_cast<float>(sign);
        case Kind::infinity:
            return std::bit_cast<float>(sign | 0x7F800000u);
        case Kind::nan: {
            if ((p.m & quiet_bit) == 0) raise_fault(ArithmeticFault::invalid_operation);
            const auto fraction = static_cast<std::uint32_t>((p.m >> 40) & 0x7FFFFFu) | 0x400000u;
            return std::bit_cast<float>(sign | 0x7F800000u | fraction);
        }
        case Kind::unsupported:
            raise_fault(ArithmeticFault::invalid_operation);
            return std::bit_cast<float>(0xFFC00000u);  // the float's default NaN
        case Kind::finite:
            break;
    }
    const int biased = p.e + 127;
    // 24 bits kept from the 64 for a normal float; fewer for a denormal one.
    const int shift = biased >= 1 ? 40 : 40 + (1 - biased);
    const std::uint64_t m = shifted_rounded(u128{p.m} << 64, 64 + shift, false);
    if (biased < 1)
        return std::bit_cast<float>(sign |
                                    static_cast<std::uint32_t>(m));  // carries into the exponent
    int b = biased;
    std::uint64_t kept = m;
    if (kept == (std::uint64_t{1} << 24)) {
        kept >>= 1;
        ++b;
    }
    if (b >= 0xFF) {
        raise_fault(ArithmeticFault::overflow);
        return std::bit_cast<float>(sign | 0x7F800000u);
    }
    return std::bit_cast<float>(sign | (static_cast<std::uint32_t>(b) << 23) |
                                (static_cast<std::uint32_t>(kept) & 0x7FFFFFu));
}

SoftExt::operator std::int32_t() const noexcept {
    const Parts p = parts(*this);
    if (p.kind == Kind::zero || (p.kind == Kind::finite && p.e < 0)) return 0;
    if (p.kind != Kind::finite || p.e > 31) return INT32_MIN;
    const std::uint64_t magnitude = p.m >> (63 - p.e);
    if (p.negative)
        return magnitude <= 0x80000000u
                   ? static_cast<std::int32_t>(0 - static_cast<std::int64_t>(magnitude))
                   : INT32_MIN;
    return magnitude <= 0x7FFFFFFFu ? static_cast<std::int32_t>(magnitude) : INT32_MIN;
}

}  // namespace riego
