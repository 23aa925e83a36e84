#!/usr/bin/env python3
"""The arguments of tests/unit/ext_math_margin_test.cpp, checked with
Python's decimal module at 120 digits, independently of common/arith/ext_math.cpp.

Each row of the test's tables names an argument, the result it expects and
the step that must decide it, and says where the exact value lies: its
distance from the nearest tie (the midpoint between two neighbours), in
units of the allowance of the rounding test it is built for. This script
recomputes every expected result (log10 x and x^y rounded once to the 64-bit
mantissa, to nearest even) and every distance, and checks that the distance
lies inside its window with room for the approximation's error bound
(ERROR-BOUNDS.md): a row marked "inside" must lie between 1 + b and 2 - b
allowances from the tie, a row marked "outside" between 1/2 + b and 1 - b,
where b is the bound over the allowance. Then every approximation within its
bound falls on the same side of the allowance as the row claims.

    ext_math_margin_cases.py check tests/unit/ext_math_margin_test.cpp
    ext_math_margin_cases.py search-power Y SIDE [COUNT]   (SIDE: inside, outside)

The search draws bases slightly above 1 and exponents with |y| in
[2^(Y-1), 2^Y) from a fixed seed and prints the rows it finds.
"""

import random
import re
import sys
from decimal import Decimal, getcontext, ROUND_FLOOR

getcontext().prec = 120
BIAS = 16383


def value(sign_exponent, mantissa):
    """The exact value of a finite extended number."""
    biased = sign_exponent & 0x7FFF
    v = Decimal(mantissa) * Decimal(2) ** ((biased if biased else 1) - BIAS - 63)
    return -v if sign_exponent & 0x8000 else v


def binade(a):
    """p with 2^p <= a < 2^(p + 1), for a > 0."""
    p = int((a.ln() / Decimal(2).ln()).to_integral_value(rounding=ROUND_FLOOR))
    while Decimal(2) ** p > a:
        p -= 1
    while Decimal(2) ** (p + 1) <= a:
        p += 1
    return p


def rounded(v):
    """v (nonzero, normal range) rounded to the 64-bit mantissa, to nearest
    even: (sign_exponent, mantissa), and v's position below its last place,
    in [0, 1), with p."""
    a = abs(v)
    p = binade(a)
    q = a / Decimal(2) ** (p - 63)
    whole = int(q.to_integral_value(rounding=ROUND_FLOOR))
    fraction = q - whole
    up = fraction > Decimal("0.5") or (fraction == Decimal("0.5") and whole & 1)
    m = whole + (1 if up else 0)
    if m == 1 << 64:
        m, p = 1 << 63, p + 1
    return ((0x8000 if v < 0 else 0) | (p + BIAS), m), fraction, p


def parse_ext(text):
    """An ExtBits of the test: {mantissa, sign_exponent}."""
    m, se = (int(t, 16) for t in re.findall(r"0x([0-9a-fA-F]+)", text))
    return se, m


def check_window(label, distance, bound):
    """distance and bound in allowances; the label starts with the window."""
    d = abs(distance)
    if label.startswith("inside"):
        return 1 + bound < d < 2 - bound
    if label.startswith("outside"):
        return 0.5 + bound < d < 1 - bound
    return True


def log10_row(x, expected, tier, label):
    lg = value(*x).log10()
    result, fraction, p = rounded(lg)
    problems = []
    if result != expected:
        problems.append(f"expects {expected[0]:04x}:{expected[1]:016x}, is {result[0]:04x}:{result[1]:016x}")
    # The fast way's allowance: 2^36 units of 2^-112; its bound 2^30.81 units.
    distance = float((fraction - Decimal("0.5")) * Decimal(2) ** (p - 63 + 112 - 36))
    if label.startswith(("inside", "outside")):
        if not check_window(label, distance, 2 ** (30.81 - 36)):
            problems.append(f"distance {distance:+.4f} allowances is not {label}")
        if abs(distance - float(label.split()[1].rstrip(","))) > 0.005:
            problems.append(f"distance {distance:+.4f} allowances, the label says {label}")
    if label.startswith("result below 2^-10") and not abs(lg) < Decimal(2) ** -10:
        problems.append("the result is not below 2^-10")
    if label.startswith("result above 2^-10"):
        if not abs(lg) > Decimal(2) ** -10:
            problems.append("the result is not above 2^-10")
        if abs(distance) < 1 + 2 ** (30.81 - 36):
            problems.append(f"distance {distance:+.4f} allowances: too near the tie for the fast way")
    return problems, f"log10 {x[0]:04x}:{x[1]:016x}: distance {distance:+.4f} allowances"


def y_log2(y):
    biased = y[0] & 0x7FFF
    k = biased - BIAS - (64 - y[1].bit_length())
    return max(0, k + 1)


def power_row(x, y, expected, tier, label):
    xv, yv = value(*x), value(*y)
    pw = (yv * abs(xv).ln()).exp()
    result, fraction, p = rounded(pw)
    problems = []
    if result != expected:
        problems.append(f"expects {expected[0]:04x}:{expected[1]:016x}, is {result[0]:04x}:{result[1]:016x}")
    # The fast way's allowance: 2^(Y + 8) units of 2^-110 of M in [1, 2);
    # its bound 2^(Y + 4).
    Y = y_log2(y)
    distance = float((fraction - Decimal("0.5")) * Decimal(2) ** (110 - 63 - (Y + 8)))
    if label.startswith(("inside", "outside")):
        if not check_window(label, distance, 2 ** -4):
            problems.append(f"distance {distance:+.4f} allowances is not {label}")
        if abs(distance - float(label.split()[1].rstrip(","))) > 0.005:
            problems.append(f"distance {distance:+.4f} allowances, the label says {label}")
    m = re.search(r"Y = (\d+)", label)
    if m and int(m.group(1)) != Y:
        problems.append(f"Y is {Y}, the label says {label}")
    return problems, f"power {x[0]:04x}:{x[1]:016x} ^ {y[0]:04x}:{y[1]:016x}: Y = {Y}, distance {distance:+.4f} allowances"


EXT = r"\{0x[0-9a-fA-F]+, 0x[0-9a-fA-F]+\}"
LOG10_ROW = re.compile(rf"^\s*\{{({EXT}), ({EXT}), Tier::(\w+), \"([^\"]*)\"\}},", re.M)
POWER_ROW = re.compile(rf"^\s*\{{({EXT}), ({EXT}), ({EXT}), Tier::(\w+), \"([^\"]*)\"\}},", re.M)


def check(path):
    text = open(path, encoding="utf-8").read()
    rows = 0
    failed = 0
    for m in LOG10_ROW.finditer(text):
        problems, line = log10_row(parse_ext(m[1]), parse_ext(m[2]), m[3], m[4])
        rows += 1
        failed += bool(problems)
        print(line + "".join("\n    " + p for p in problems))
    for m in POWER_ROW.finditer(text):
        problems, line = power_row(parse_ext(m[1]), parse_ext(m[2]), parse_ext(m[3]), m[4], m[5])
        rows += 1
        failed += bool(problems)
        print(line + "".join("\n    " + p for p in problems))
    print(f"{rows} rows, {failed} wrong")
    return 0 if rows > 0 and failed == 0 else 1


def search_power(Y, side, count):
    rng = random.Random(0x5EED + Y)
    found = 0
    while found < count:
        below_one = rng.random() < 0.5
        if below_one:  # x = m 2^-64, just below 1
            x = (BIAS - 1, (1 << 64) - (rng.getrandbits(60 - Y) | 1))
        else:  # x = m 2^-63, just above 1
            x = (BIAS, (1 << 63) + (rng.getrandbits(59 - Y) | 1))
        y = ((0x8000 if rng.random() < 0.5 else 0) | (BIAS + Y - 1), rng.getrandbits(63) | (1 << 63))
        pw = (value(*y) * value(*x).ln()).exp()
        result, fraction, p = rounded(pw)
        distance = float((fraction - Decimal("0.5")) * Decimal(2) ** (110 - 63 - (Y + 8)))
        lo, hi = (1.25, 1.75) if side == "inside" else (0.5625, 0.9375)
        if lo < abs(distance) < hi:
            found += 1
            print(f"{{{{0x{x[1]:016x}, 0x{x[0]:04x}}}, {{0x{y[1]:016x}, 0x{y[0]:04x}}}, "
                  f"{{0x{result[1]:016x}, 0x{result[0]:04x}}}, Tier::{'fast' if side == 'inside' else 'wide'}, "
                  f"\"{side} {distance:+.2f}, Y = {Y}\"}},")


def main(argv):
    if len(argv) == 3 and argv[1] == "check":
        return check(argv[2])
    if len(argv) in (4, 5) and argv[1] == "search-power":
        search_power(int(argv[2]), argv[3], int(argv[4]) if len(argv) == 5 else 1)
        return 0
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
