#!/usr/bin/env python3
"""Independent model of the suite's arithmetic rule, for pinning results.

Every value is a float; every formula is evaluated in the 64-bit-mantissa
extended type, each operation rounded to nearest with ties to even, and its
result rounded to float when stored. Here that is done in exact rational
arithmetic (fractions), with square roots, powers and logarithms computed in
decimal to 90 digits and then rounded once, as the suite's correctly rounded
power and log10 do. Written from the formulas, not from the program.

    x87_model.py            prints the bit patterns the unit tests pin
"""
from decimal import Decimal, getcontext
from fractions import Fraction
import struct

getcontext().prec = 90


def round_binary(x, mantissa_bits, min_exponent):
    """x rounded to nearest even with the given mantissa, denormals below min_exponent."""
    x = Fraction(x)
    if x == 0:
        return Fraction(0)
    sign = -1 if x < 0 else 1
    a = abs(x)
    e = a.numerator.bit_length() - a.denominator.bit_length()
    if Fraction(2) ** e > a:
        e -= 1
    e = max(e, min_exponent)  # the exponent of the leading bit, 2^e <= a < 2^(e+1)
    unit = Fraction(2) ** (e - mantissa_bits + 1)
    q, r = divmod(a / unit, 1)
    q = int(q)
    if r > Fraction(1, 2) or (r == Fraction(1, 2) and q % 2 == 1):
        q += 1
    return sign * q * unit


def ext(x):
    return round_binary(x, 64, -16382)


def store(x):
    return round_binary(x, 24, -126)


def f(v):
    """A float constant as the program stores it (0.1f)."""
    return Fraction(struct.unpack("f", struct.pack("f", float(v)))[0])


def dec(x):
    return Decimal(x.numerator) / Decimal(x.denominator)


def from_dec(d):
    return Fraction(d)


def sqrt(x):
    return ext(from_dec(dec(x).sqrt()))


def power(b, e):
    return ext(from_dec(dec(b) ** dec(e)))


def log10(x):
    return ext(from_dec(dec(x).log10()))


def bits(x):
    return "0x%08Xu" % struct.unpack("<I", struct.pack("<f", float(x)))[0]


# --- multi-outlet factors
M = f(1.75)


def christiansen_factor(n):
    k = ext(ext(6 * n) * n)
    a = store(ext(sqrt(ext(M - 1)) / k))
    b = store(ext(1 / ext(2 * n)))
    return store(ext(ext(a + b) + f(1 / 2.75)))


SIZE_LAWS = {1: (f(23.04), f(1.84)), 2: (f(18.91), f(1.87)), 3: (f(14.38), f(1.89))}


def connection_loss(di, size):
    C, e = SIZE_LAWS[size]
    return store(ext(C / power(di, e)))


def other_losses_factor(Se, fe, F):
    return store(ext(ext(ext(Se + fe) / Se) * F))


# --- tolerances
def tolerances(CU, CV, qa, e, x, k):
    CU, CV, qa, x, k = f(CU), f(CV), f(qa), f(x), f(k)
    correction = ext(1 - ext(ext(f(1.27) * CV) / sqrt(Fraction(e))))
    qns = store(ext(ext(CU * qa) / correction))
    inverse = ext(1 / x)
    hns = store(power(ext(qns / k), inverse))
    ha = power(ext(qa / k), inverse)
    dH = ext(f(2.5) * ext(ha - hns))
    return qns, store(ha), hns, store(dH), store(ext(f(0.5) * dH))


# --- the falling lateral's loss between inlet and minimum
def falling_loss(hf, dz):
    r = ext(dz / hf)
    return store(ext(hf * ext(ext(1 + r) + ext(f(0.357) * power(-r, f(1.57))))))


if __name__ == "__main__":
    print("christiansen_factor")
    for n in (1, 2, 10, 100, 299):
        print(" ", n, bits(christiansen_factor(n)), float(christiansen_factor(n)))
    print("connection_loss")
    for di, size in ((12, 1), (12, 2), (12, 3), (20, 1), (20, 2), (20, 3), (16, 2)):
        v = connection_loss(f(di), size)
        print(" ", di, size, bits(v), float(v))
    print("other_losses_factor")
    for Se, fe, F in ((1.0, 0.23, 0.3686508), (1.0, 0.1059222, 0.3686508)):
        v = other_losses_factor(f(Se), f(fe), f(F))
        print(" ", Se, fe, F, bits(v), float(v))
    print("tolerances (qns ha hns dH dHl)")
    for data in ((0.9, 0.05, 4.0, 2, 0.5, 1.26), (0.9, 0.05, 4.0, 1, 0.5, 1.26), (0.9, 0.05, 4.0, 4, 0.5, 1.26),
                 (0.9, 0.0, 4.0, 2, 0.5, 1.26), (0.92, 0.07, 2.2, 1, 0.52, 0.68),
                 (90.0, 0.05, 4.0, 2, 0.5, 1.26), (0.9, 1.0, 4.0, 1, 0.5, 1.26)):
        t = tolerances(*data)
        print(" ", data, " ".join(bits(v) for v in t), " ".join("%.9g" % float(v) for v in t))
    t = tolerances(0.9, 0.05, 4.0, 2, 0.5, 1.26)
    print("dH from the stored ha", bits(store(ext(f(2.5) * ext(t[1] - t[2])))))
