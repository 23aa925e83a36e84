#!/usr/bin/env python3
"""An emitter-by-emitter model of a drip lateral, kept apart from the C++.

Written from the model perfil's manual page states, in plain Python floats:
the emitters at x_j = s0 + (j - 1) Se, each stretch lengthened by fe,
Darcy-Weisbach with Re = 352.64 Q / D and J = 6.37 f Q^2 / D^5, f = 64/Re
below Re 2000, Colebrook-White (3.71, 2.51) above 4000, between them the
cubic in Re with the laminar value and slope at 2000 and Colebrook's value
and slope at 4000; q = k h^x, nothing where h <= 0.  The boundary is the
mean emitter flow, the inlet head or the far-end head.  It solves by plain
bisection (not the program's method), and prints perfil's report.

    perfil_model.py report ARGS...   the report perfil must print for ARGS
    perfil_model.py csv ARGS...      the per-emitter rows, as floats (repr)
"""
import math
import struct
import sys

LN10 = math.log(10.0)


def f32(v):
    return struct.unpack('<f', struct.pack('<f', v))[0]


def colebrook(re, d, eps, y0):
    """y = 1/sqrt(f), by the fixed point y = -2 log10(a + 2.51 y / Re)."""
    a = eps / (3.71 * d)
    y = y0
    seen = set()
    for _ in range(500):
        nxt = -2.0 * math.log10(a + 2.51 * y / re)
        if nxt == y or nxt in seen:
            return nxt
        seen.add(y)
        y = nxt
    return y


def colebrook_f_and_slope(re, d, eps):
    y = colebrook(re, d, eps, 8.0)
    a = eps / (3.71 * d)
    u = a + 2.51 * y / re
    c = 2.0 / (LN10 * u)
    # y = -2 log10(u): y' = -c 2.51 (y' Re - y) / Re^2
    dy = c * 2.51 * y / re ** 2 / (1.0 + c * 2.51 / re)
    return 1.0 / (y * y), -2.0 * dy / y ** 3


def friction(re, d, eps):
    if re < 2000.0:
        return 64.0 / re
    if re > 4000.0:
        y = colebrook(re, d, eps, 8.0)
        return 1.0 / (y * y)
    f1, m1 = colebrook_f_and_slope(4000.0, d, eps)
    f0, m0 = 64.0 / 2000.0, -64.0 / 2000.0 ** 2
    h = 2000.0
    t = (re - 2000.0) / h
    return ((2 * t ** 3 - 3 * t ** 2 + 1) * f0 + (t ** 3 - 2 * t ** 2 + t) * h * m0
            + (-2 * t ** 3 + 3 * t ** 2) * f1 + (t ** 3 - t ** 2) * h * m1)


def unit_loss(Q, d, eps):
    if Q <= 0.0:
        return 0.0
    re = 352.64 * Q / d
    return 6.37 * friction(re, d, eps) * Q * Q / d ** 5


def emitter(h, k, x):
    return k * h ** x if h > 0.0 else 0.0


def branch_from_end(xs, a, h_end, L):
    """Backstep one branch: xs are the emitters' distances from the inlet
    at a, outermost last; returns (inlet head, heads, flows, stretch flows)."""
    d, eps, fe, i, k, x = L['D'], L['eps'], L['fe'], L['i'], L['k'], L['x']
    m = len(xs)
    hs, qs, Qs = [0.0] * m, [0.0] * m, [0.0] * m
    h, Q = h_end, 0.0
    for j in range(m - 1, -1, -1):
        hs[j] = h
        qs[j] = emitter(h, k, x)
        Q += qs[j]
        Qs[j] = Q
        prev = xs[j - 1] if j > 0 else a
        length = abs(xs[j] - prev)
        h = h + unit_loss(Q, d, eps) * (length + fe) + i * (xs[j] - prev)
    return h, hs, qs, Qs


def bisect(fn, lo, hi, target):
    """fn increasing: the argument where fn crosses target."""
    while fn(lo) > target:
        lo -= 2.0 * (hi - lo) + 1.0
    while fn(hi) < target:
        hi += 2.0 * (hi - lo) + 1.0
    for _ in range(200):
        mid = 0.5 * (lo + hi)
        if mid == lo or mid == hi:
            break
        if fn(mid) < target:
            lo = mid
        else:
            hi = mid
    return 0.5 * (lo + hi)


def branch_for_inlet(xs, a, H0, L):
    if not xs:
        return H0, [], [], []
    he = bisect(lambda he: branch_from_end(xs, a, he, L)[0], H0 - 10.0, H0, H0)
    return branch_from_end(xs, a, he, L)


def lateral_for_inlet(H0, L):
    """The whole lateral for the inlet head H0: per-emitter h, q, Q."""
    xs = L['xs']
    a = L['a']
    left = [xv for xv in xs if xv < a][::-1]
    right = [xv for xv in xs if xv >= a]
    _, hl, ql, Ql = branch_for_inlet(left, a, H0, L)
    _, hr, qr, Qr = branch_for_inlet(right, a, H0, L)
    return hl[::-1] + hr, ql[::-1] + qr, Ql[::-1] + Qr


def solve(L):
    n = len(L['xs'])
    kind, value = L['boundary']
    if kind == 'media':
        H0 = bisect(lambda H: sum(lateral_for_inlet(H, L)[1]) / n, 0.0, 50.0, value)
    elif kind == 'entrada':
        H0 = value
    else:  # the far end: the last emitter's head
        if L['a'] == 0.0:
            H0 = branch_from_end(L['xs'], 0.0, value, L)[0]
        else:
            H0 = bisect(lambda H: lateral_for_inlet(H, L)[0][-1], value, value + 50.0, value)
    hs, qs, Qs = lateral_for_inlet(H0, L)
    return H0, hs, qs, Qs
