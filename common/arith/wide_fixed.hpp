#pragma once
// Signed fixed-point numbers of W 64-bit limbs, for power and log10
// (ext_math.cpp) and the generator of their tables.
//
// A Fixed<W> is a two's-complement integer n of 64W bits standing for
// n * 2^-frac, with frac = 64W - 18: 17 bits of integer part and a sign, as
// much as the logarithm of any extended value and the exponents of any
// finite power need. Products are truncated toward zero, so that each one
// is off by less than one unit of the last place.

#include <array>
#include <bit>
#include <cstdint>

namespace riego::wide {

// 128-bit products and quotients are a GCC and clang extension.
__extension__ typedef unsigned __int128 u128;
__extension__ typedef __int128 i128;

template <int W>
struct Fixed {
    static constexpr int frac = 64 * W - 18;
    std::array<std::uint64_t, W> limb{};  // least significant first

    constexpr bool negative() const { return (limb[W - 1] >> 63) != 0; }
    constexpr bool zero() const {
        for (std::uint64_t l : limb)
            if (l != 0) return false;
        return true;
    }
};

template <int W>
constexpr Fixed<W> operator+(const Fixed<W>& a, const Fixed<W>& b) {
    Fixed<W> r;
    std::uint64_t carry = 0;
    for (int i = 0; i < W; ++i) {
        const u128 s = u128{a.limb[i]} + b.limb[i] + carry;
        r.limb[i] = static_cast<std::uint64_t>(s);
        carry = static_cast<std::uint64_t>(s >> 64);
    }
    return r;
}

template <int W>
constexpr Fixed<W> operator-(const Fixed<W>& a) {
    Fixed<W> r;
    std::uint64_t borrow = 1;  // ~a + 1
    for (int i = 0; i < W; ++i) {
        const u128 s = u128{~a.limb[i]} + borrow;
        r.limb[i] = static_cast<std::uint64_t>(s);
        borrow = static_cast<std::uint64_t>(s >> 64);
    }
    return r;
}

template <int W>
constexpr Fixed<W> operator-(const Fixed<W>& a, const Fixed<W>& b) {
    return a + (-b);
}

template <int W>
constexpr Fixed<W> magnitude(const Fixed<W>& a) {
    return a.negative() ? -a : a;
}

template <int W>
constexpr bool operator<(const Fixed<W>& a, const Fixed<W>& b) {
    if (a.negative() != b.negative()) return a.negative();
    for (int i = W - 1; i >= 0; --i)
        if (a.limb[i] != b.limb[i]) return a.limb[i] < b.limb[i];
    return false;
}

// The product, truncated toward zero to the last place.
template <int W>
constexpr Fixed<W> operator*(const Fixed<W>& a, const Fixed<W>& b) {
    const Fixed<W> x = magnitude(a), y = magnitude(b);
    std::array<std::uint64_t, 2 * W> p{};
    for (int i = 0; i < W; ++i) {
        std::uint64_t carry = 0;
        for (int j = 0; j < W; ++j) {
            const u128 t = u128{x.limb[i]} * y.limb[j] + p[i + j] + carry;
            p[i + j] = static_cast<std::uint64_t>(t);
            carry = static_cast<std::uint64_t>(t >> 64);
        }
        p[i + W] = carry;
    }
    // Shift right by frac = 64 (W - 1) + 46 bits.
    Fixed<W> r;
    constexpr int limbs = W - 1, bits = 46;
    for (int i = 0; i < W; ++i) {
        r.limb[i] = (p[i + limbs] >> bits) | (p[i + limbs + 1] << (64 - bits));
    }
    return a.negative() != b.negative() ? -r : r;
}

// Shifts toward minus infinity (right, s > 0) or left (s < 0).
template <int W>
constexpr Fixed<W> shifted(const Fixed<W>& a, int s) {
    Fixed<W> r;
    const std::uint64_t fill = a.negative() ? ~std::uint64_t{0} : 0;
    const auto at = [&](int i) { return i < 0 ? std::uint64_t{0} : i >= W ? fill : a.limb[i]; };
    if (s >= 0) {
        const int limbs = s / 64, bits = s % 64;
        for (int i = 0; i < W; ++i) {
            const std::uint64_t lo = at(i + limbs), hi = at(i + limbs + 1);
            r.limb[i] = bits == 0 ? lo : (lo >> bits) | (hi << (64 - bits));
        }
    } else {
        const int limbs = (-s) / 64, bits = (-s) % 64;
        for (int i = 0; i < W; ++i) {
            const std::uint64_t hi = at(i - limbs), lo = at(i - limbs - 1);
            r.limb[i] = bits == 0 ? hi : (hi << bits) | (lo >> (64 - bits));
        }
    }
    return r;
}

// v * 2^e, truncated toward minus infinity; an integer; a fraction n / 2^127
// of a signed 128-bit n.
template <int W>
constexpr Fixed<W> from_scaled(std::int64_t v, int e) {
    Fixed<W> r;
    r.limb[0] = static_cast<std::uint64_t>(v);
    for (int i = 1; i < W; ++i) r.limb[i] = v < 0 ? ~std::uint64_t{0} : 0;
    return shifted(r, -(Fixed<W>::frac + e));
}
template <int W>
constexpr Fixed<W> from_integer(std::int64_t v) {
    return from_scaled<W>(v, 0);
}
template <int W>
constexpr Fixed<W> from_fraction127(i128 v) {
    Fixed<W> r;
    r.limb[0] = static_cast<std::uint64_t>(static_cast<u128>(v));
    r.limb[1] = static_cast<std::uint64_t>(static_cast<u128>(v) >> 64);
    for (int i = 2; i < W; ++i) r.limb[i] = v < 0 ? ~std::uint64_t{0} : 0;
    return shifted(r, 127 - Fixed<W>::frac);
}

// The same number with fewer limbs (truncated toward minus infinity) or more.
template <int V, int W>
constexpr Fixed<V> resized(const Fixed<W>& a) {
    Fixed<V> r;
    const std::uint64_t fill = a.negative() ? ~std::uint64_t{0} : 0;
    for (int i = 0; i < V; ++i) {
        const int j = i + (W - V);  // frac differs by 64 (W - V)
        r.limb[i] = j < 0 ? 0 : j >= W ? fill : a.limb[j];
    }
    return r;
}

// Quotient by a small positive integer, truncated toward zero.
template <int W>
constexpr Fixed<W> divided(const Fixed<W>& a, std::uint64_t d) {
    const Fixed<W> x = magnitude(a);
    Fixed<W> r;
    u128 rest = 0;
    for (int i = W - 1; i >= 0; --i) {
        const u128 n = (rest << 64) | x.limb[i];
        r.limb[i] = static_cast<std::uint64_t>(n / d);
        rest = n % d;
    }
    return a.negative() ? -r : r;
}

// The number of significant bits of a nonnegative value's integer n.
template <int W>
constexpr int bit_length(const Fixed<W>& a) {
    for (int i = W - 1; i >= 0; --i)
        if (a.limb[i] != 0) return 64 * i + 64 - std::countl_zero(a.limb[i]);
    return 0;
}

// Bits [from, from + 64) of a nonnegative value's integer n.
template <int W>
constexpr std::uint64_t bits_at(const Fixed<W>& a, int from) {
    if (from <= -64 || from >= 64 * W) return 0;
    if (from < 0) return a.limb[0] << (-from);
    const int i = from / 64, s = from % 64;
    const std::uint64_t lo = a.limb[i] >> s;
    const std::uint64_t hi = (s != 0 && i + 1 < W) ? a.limb[i + 1] << (64 - s) : 0;
    return lo | hi;
}

}  // namespace riego::wide
