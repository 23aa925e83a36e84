#pragma once
// The x87 extended type in software, for machines without the x87.
//
// A value is stored as the x87 stores it: a 64-bit mantissa with its integer
// bit explicit, a 15-bit biased exponent and a sign. Every operation is done
// in exact integer arithmetic and rounded once, to nearest with ties to even,
// into the x87's 64-bit precision and exponent range, denormals included,
// exactly as the x87 rounds with its precision control at 64 bits. Special
// results (infinities, the default NaN, NaN propagation) are the x87's too.
//
// The encodings that the x87 rejects as operands, unnormals (a nonzero
// exponent field with the integer bit clear), pseudo-infinities and
// pseudo-NaNs (the largest exponent field with the integer bit clear) and
// pseudo-denormals (a zero exponent field with the integer bit set), are
// taken as the x87 takes them: the first three are invalid operands (an
// invalid operation, the default NaN; a comparison is unordered, a
// conversion to float or to an integer invalid), a pseudo-denormal is the
// denormal of the same value. Only from_bits makes them.
//
// Faults are detected, not trapped: an invalid operation, a division by zero
// or an overflow is raised as the x87 would raise it (see raise_fault), at the
// operation that causes it, and ends the program once faults are reported
// (fault_report.hpp); until then the IEEE default result is returned and
// the fault is only recorded.

#include <bit>
#include <cstdint>

#include "cpu/arithmetic_faults.hpp"
#include "cpu/wide_divide.hpp"

namespace riego {

struct SoftExt {
    std::uint64_t mantissa = 0;       // integer bit explicit
    std::uint16_t sign_exponent = 0;  // sign bit, then the exponent biased by 16383

    constexpr SoftExt() = default;
    constexpr explicit SoftExt(float v) noexcept;
    constexpr explicit SoftExt(std::int32_t v) noexcept;

    // Rounded to float as an x87 store to single precision; an overflow is a fault.
    explicit operator float() const noexcept;
    // Truncated toward zero; a value outside the 32-bit range gives the
    // x87's integer indefinite (the caller tests the range first).
    explicit operator std::int32_t() const noexcept;

    static constexpr SoftExt from_bits(std::uint64_t mantissa,
                                       std::uint16_t sign_exponent) noexcept {
        SoftExt v;
        v.mantissa = mantissa;
        v.sign_exponent = sign_exponent;
        return v;
    }
};

SoftExt sqrt(SoftExt v) noexcept;

// +, -, x and / inline for what the formulas meet nearly always: normal
// operands and a normal result. Everything else (zeros, denormals,
// infinities, NaNs, the encodings the x87 rejects, a result that underflows
// or overflows) goes to the general operation, which takes the operands
// apart, computes exactly and rounds once.
namespace soft_ext_detail {

__extension__ typedef unsigned __int128 u128;
constexpr std::uint64_t top_bit = std::uint64_t{1} << 63;

// The general operations, out of the way of the common case: cold, so
// that the inline code keeps its registers for it.
[[gnu::cold]] SoftExt add(SoftExt a, SoftExt b, bool subtract) noexcept;
[[gnu::cold]] SoftExt multiply(SoftExt a, SoftExt b) noexcept;
[[gnu::cold]] SoftExt divide(SoftExt a, SoftExt b) noexcept;
[[gnu::cold]] float to_float(SoftExt v) noexcept;

// The biased exponent of a normal value (integer bit set), or 0.
constexpr unsigned normal_exponent(SoftExt v) noexcept {
    const unsigned biased = v.sign_exponent & 0x7FFFu;
    return (biased - 1u < 0x7FFEu && (v.mantissa >> 63) != 0) ? biased : 0u;
}

// kept + below / 2^64 rounded to nearest even with biased exponent `biased`
// (kept's top bit set); false when the result is not a normal value.
[[gnu::always_inline]] inline bool pack_rounded(bool negative, int biased, std::uint64_t kept,
                                                std::uint64_t below, SoftExt& out) noexcept {
    // Above half, or at half with kept odd: one comparison.
    kept += below > top_bit - (kept & 1) ? 1 : 0;
    if (kept == 0) {  // carried past 64 bits
        kept = top_bit;
        ++biased;
    }
    if (biased < 1 || biased > 0x7FFE) return false;
    out = SoftExt::from_bits(kept, static_cast<std::uint16_t>((negative ? 0x8000u : 0u) |
                                                              static_cast<unsigned>(biased)));
    return true;
}

[[gnu::always_inline]] inline bool multiply_normal(SoftExt a, SoftExt b, SoftExt& out) noexcept {
    const unsigned ea = normal_exponent(a), eb = normal_exponent(b);
    if (ea == 0 || eb == 0) return false;
    const u128 p = u128{a.mantissa} * b.mantissa;  // in [2^126, 2^128)
    const auto high = static_cast<std::uint64_t>(p >> 64), low = static_cast<std::uint64_t>(p);
    const bool carry = (high >> 63) != 0;  // the product is 2 or more: no shift
    const bool negative = ((a.sign_exponent ^ b.sign_exponent) & 0x8000u) != 0;
    return pack_rounded(negative, static_cast<int>(ea + eb) - 16383 + (carry ? 1 : 0),
                        carry ? high : (high << 1) | (low >> 63), carry ? low : low << 1, out);
}

// The sum of normal operands in two 64-bit words: the larger magnitude x
// as mx 2^64, the smaller y shifted d places below it, with the bits that
// fall off the 128 kept as a sticky bit 0. The result is then odd whenever
// it is not exact, so that it lies on the same side of every place where
// the rounding changes (all even) as the exact sum.
[[gnu::always_inline]] inline bool add_normal(SoftExt a, SoftExt b, bool subtract,
                                              SoftExt& out) noexcept {
    const unsigned ea = normal_exponent(a), eb = normal_exponent(b);
    if (ea == 0 || eb == 0) return false;
    const bool a_negative = (a.sign_exponent >> 15) != 0;
    const bool b_negative = ((b.sign_exponent >> 15) != 0) != subtract;
    const bool a_larger = ea > eb || (ea == eb && a.mantissa >= b.mantissa);
    const std::uint64_t mx = a_larger ? a.mantissa : b.mantissa;
    const std::uint64_t my = a_larger ? b.mantissa : a.mantissa;
    const bool negative = a_larger ? a_negative : b_negative;
    int biased = static_cast<int>(a_larger ? ea : eb);
    const unsigned d = a_larger ? ea - eb : eb - ea;
    std::uint64_t yh = 0, yl = 1;  // d >= 128: only the sticky bit
    if (d < 64) {
        yh = my >> d;
        yl = d == 0 ? 0 : my << (64 - d);
    } else if (d < 128) {
        yl = (my >> (d - 64)) | (d > 64 && (my << (128 - d)) != 0 ? 1 : 0);
    }
    std::uint64_t kept = 0, below = 0;
    if (a_negative == b_negative) {
        const std::uint64_t high = mx + yh;
        if (high < mx) {  // carried: one place right, the bit shifted out kept as sticky
            kept = (high >> 1) | top_bit;
            below = (high << 63) | (yl >> 1) | (yl & 1);
            ++biased;
        } else {
            kept = high;
            below = yl;
        }
    } else {
        below = 0 - yl;
        kept = mx - yh - (yl != 0 ? 1 : 0);
        if ((kept >> 63) == 0) {
            if (kept == 0 && below == 0) {  // an exact zero: +0 when rounding to nearest
                out = SoftExt{};
                return true;
            }
            const int shift = kept != 0 ? __builtin_clzll(kept) : 64 + __builtin_clzll(below);
            if (shift >= 64) {
                kept = below << (shift - 64);
                below = 0;
            } else {
                kept = (kept << shift) | (below >> (64 - shift));
                below <<= shift;
            }
            biased -= shift;
        }
    }
    return pack_rounded(negative, biased, kept, below, out);
}

// The quotient of normal operands: q = n / mb with n = ma 2^64 (ma < mb) or
// ma 2^63, so that 2^63 <= q < 2^64, by one 128-by-64-bit division; the
// remainder r against mb - r tells the rest, above, at or below half of the
// last place (a tie when they are equal).
[[gnu::always_inline]] inline bool divide_normal(SoftExt a, SoftExt b, SoftExt& out) noexcept {
    const unsigned ea = normal_exponent(a), eb = normal_exponent(b);
    if (ea == 0 || eb == 0) return false;
    const bool smaller = a.mantissa < b.mantissa;
    const auto [q, r] = wide_divide::divide(smaller ? a.mantissa : a.mantissa >> 1,
                                            smaller ? 0 : a.mantissa << 63, b.mantissa);
    const std::uint64_t other = b.mantissa - r;
    const std::uint64_t below = r == 0       ? 0
                                : r < other  ? 1
                                : r == other ? top_bit
                                             : ~std::uint64_t{0};
    const bool negative = ((a.sign_exponent ^ b.sign_exponent) & 0x8000u) != 0;
    return pack_rounded(negative,
                        static_cast<int>(ea) - static_cast<int>(eb) + 16383 - (smaller ? 1 : 0), q,
                        below, out);
}

// The order of any a and b: -1, 0, +1, or 2 for unordered, with the faults
// of an ordered comparison or of a quiet one.
[[gnu::cold]] int general_order(SoftExt a, SoftExt b, bool ordered) noexcept;
// The order of a and b (-1, 0, +1) when both are normal or zero, which
// compare as sign and magnitude, the magnitude as (exponent field,
// mantissa); false otherwise.
[[gnu::always_inline]] inline bool ordinary_order(SoftExt a, SoftExt b, int& order) noexcept {
    const auto ordinary = [](SoftExt v) {
        return normal_exponent(v) != 0 || ((v.sign_exponent & 0x7FFFu) == 0 && v.mantissa == 0);
    };
    if (!ordinary(a) || !ordinary(b)) return false;
    const unsigned ea = a.sign_exponent & 0x7FFFu, eb = b.sign_exponent & 0x7FFFu;
    const bool a_zero = ea == 0, b_zero = eb == 0;
    const bool na = (a.sign_exponent >> 15) != 0, nb = (b.sign_exponent >> 15) != 0;
    if (a_zero && b_zero) {
        order = 0;
    } else if (na != nb || a_zero || b_zero) {  // then the signs of the nonzero ones tell
        const bool a_below = a_zero ? !nb : na;
        order = a_below ? -1 : 1;
    } else if (ea == eb && a.mantissa == b.mantissa) {
        order = 0;
    } else {
        const bool smaller = ea < eb || (ea == eb && a.mantissa < b.mantissa);
        order = smaller != na ? -1 : 1;
    }
    return true;
}

}  // namespace soft_ext_detail

inline bool operator<(SoftExt a, SoftExt b) noexcept {
    int o = 0;
    return soft_ext_detail::ordinary_order(a, b, o)
               ? o < 0
               : soft_ext_detail::general_order(a, b, true) == -1;
}
inline bool operator>(SoftExt a, SoftExt b) noexcept {
    int o = 0;
    return soft_ext_detail::ordinary_order(a, b, o)
               ? o > 0
               : soft_ext_detail::general_order(a, b, true) == 1;
}
inline bool operator<=(SoftExt a, SoftExt b) noexcept {
    int o = 0;
    if (soft_ext_detail::ordinary_order(a, b, o)) return o <= 0;
    const int g = soft_ext_detail::general_order(a, b, true);
    return g == -1 || g == 0;
}
inline bool operator>=(SoftExt a, SoftExt b) noexcept {
    int o = 0;
    if (soft_ext_detail::ordinary_order(a, b, o)) return o >= 0;
    const int g = soft_ext_detail::general_order(a, b, true);
    return g == 1 || g == 0;
}
inline bool operator==(SoftExt a, SoftExt b) noexcept {
    int o = 0;
    return soft_ext_detail::ordinary_order(a, b, o)
               ? o == 0
               : soft_ext_detail::general_order(a, b, false) == 0;
}

inline SoftExt::operator float() const noexcept {
    // The common case: a normal value whose float is normal, 24 of its 64 bits kept.
    const unsigned biased = soft_ext_detail::normal_exponent(*this);
    const int exponent = static_cast<int>(biased) - 16383 + 127;
    if (biased != 0 && exponent >= 1 && exponent <= 0xFE) {
        constexpr std::uint64_t half = std::uint64_t{1} << 39;
        std::uint64_t kept = mantissa >> 40;
        const std::uint64_t rest = mantissa & ((half << 1) - 1);
        kept += (rest > half || (rest == half && (kept & 1) != 0)) ? 1 : 0;
        // A carry to 2^24 is the next binade's 1.0: the exponent field's
        // increment comes with it, as the fraction's bits are then 0.
        const std::uint32_t magnitude =
            (static_cast<std::uint32_t>(exponent - 1) << 23) + static_cast<std::uint32_t>(kept);
        if (magnitude < 0x7F800000u)
            return std::bit_cast<float>(((sign_exponent & 0x8000u) != 0 ? 0x80000000u : 0u) |
                                        magnitude);
    }
    return soft_ext_detail::to_float(*this);
}

inline SoftExt operator+(SoftExt a, SoftExt b) noexcept {
    SoftExt r;
    return soft_ext_detail::add_normal(a, b, false, r) ? r : soft_ext_detail::add(a, b, false);
}
inline SoftExt operator-(SoftExt a, SoftExt b) noexcept {
    SoftExt r;
    return soft_ext_detail::add_normal(a, b, true, r) ? r : soft_ext_detail::add(a, b, true);
}
inline SoftExt operator*(SoftExt a, SoftExt b) noexcept {
    SoftExt r;
    return soft_ext_detail::multiply_normal(a, b, r) ? r : soft_ext_detail::multiply(a, b);
}
inline SoftExt operator/(SoftExt a, SoftExt b) noexcept {
    SoftExt r;
    return soft_ext_detail::divide_normal(a, b, r) ? r : soft_ext_detail::divide(a, b);
}

// Sign changes never raise anything, as the x87's fchs and fabs.
constexpr SoftExt operator-(SoftExt v) noexcept {
    return SoftExt::from_bits(v.mantissa, static_cast<std::uint16_t>(v.sign_exponent ^ 0x8000u));
}
constexpr SoftExt fabs(SoftExt v) noexcept {
    return SoftExt::from_bits(v.mantissa, static_cast<std::uint16_t>(v.sign_exponent & 0x7FFFu));
}

// Ordered comparisons (<, >, <=, >=, below) raise an invalid operation on a
// NaN, as the x87's fcomi that compilers use for them; == and != are quiet,
// as its fucomi.

// The faults raised by the type in this thread since the last clear, as a
// set of ArithmeticFault bits (fault_bit); for tests and tools.
unsigned soft_ext_faults_raised() noexcept;
void clear_soft_ext_faults() noexcept;

// Records the fault and reports it (fault_report.hpp); returns only while
// faults are not reported.
void raise_fault(ArithmeticFault f) noexcept;

constexpr SoftExt::SoftExt(float v) noexcept {
    const auto bits = std::bit_cast<std::uint32_t>(v);
    const auto sign = static_cast<std::uint16_t>((bits >> 16) & 0x8000u);
    const std::uint32_t biased = (bits >> 23) & 0xFFu;
    const std::uint64_t fraction = bits & 0x7FFFFFu;
    if (biased - 1u < 0xFEu) {  // a normal float, the common case first
        mantissa = (std::uint64_t{1} << 63) | (fraction << 40);
        sign_exponent = static_cast<std::uint16_t>(sign | (biased - 127 + 16383));
    } else if (biased == 0xFF) {  // infinities and NaNs keep their fraction at the top
        mantissa = (std::uint64_t{1} << 63) | (fraction << 40);
        sign_exponent = static_cast<std::uint16_t>(sign | 0x7FFFu);
        if (fraction != 0 && (fraction & 0x400000u) == 0) {  // a signalling NaN is quietened
            if (!std::is_constant_evaluated()) raise_fault(ArithmeticFault::invalid_operation);
            mantissa |= std::uint64_t{1} << 62;
        }
    } else {  // zero, or a float denormal, normal here
        if (fraction == 0) {
            sign_exponent = sign;
        } else {
            const int shift = std::countl_zero(fraction);  // 41 to 63
            mantissa = fraction << shift;
            sign_exponent = static_cast<std::uint16_t>(sign | (16383 - 126 - (shift - 40)));
        }
    }
}

constexpr SoftExt::SoftExt(std::int32_t v) noexcept {
    if (v == 0) return;
    const bool negative = v < 0;
    const std::uint64_t magnitude =
        negative ? 0 - static_cast<std::uint64_t>(static_cast<std::int64_t>(v))
                 : static_cast<std::uint64_t>(v);
    const int shift = std::countl_zero(magnitude);
    mantissa = magnitude << shift;
    sign_exponent = static_cast<std::uint16_t>((negative ? 0x8000u : 0u) |
                                               static_cast<unsigned>(16383 + 63 - shift));
}

}  // namespace riego
