#!/usr/bin/env python3
"""Independent model of the pipe calculations of tuberias, written apart
from the C++ code to work out the numbers its tests expect.

Every stored quantity is an IEEE single (24-bit mantissa, nearest even);
every formula is evaluated with a 64-bit mantissa, each operation rounded to
nearest, on the stored singles. mpmath does both roundings directly (no
detour through double). The solvers are worked step by step: the Newton
iteration for y = 1/sqrt(f) from the middle of its interval, with its
domain guard (a step to y <= 0 is reported once per search and halved until
y > 0), and Brent's method with its bracket, interpolation and bisection.

Events (pauses) are collected in a list, in the order they come, for the
expected screens (screens.py, write_transcripts.py).
"""
import os
import sys

import mpmath
from mpmath import mpf

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import screen_fields  # noqa: E402  (the screens' fields, shared with the other models)

mpmath.mp.prec = 64


def F(x):
    """Round to single precision (as storing a float does)."""
    with mpmath.workprec(24):
        return +mpf(x)


def C(text):
    """A single-precision constant written in decimal, e.g. C('352.64')."""
    with mpmath.workprec(24):
        return mpf(text)


def log10(x):
    if x <= 0:
        raise ArithmeticError("log10 of non-positive")
    return mpmath.log10(x)


class Events:
    def __init__(self):
        self.items = []

    def add(self, what):
        self.items.append(what)


def colebrook(y, di, Q):
    Re = F(C('352.64') * Q / di)
    if Re == 0:
        raise ArithmeticError("division by zero (Re = 0)")
    g = F(y + C('2.0') * log10(C('0.002') / (C('3.71') * di) + C('2.51') * y / Re))
    s = F(1 + C('5.02') / (Re * (C('2.51') * y / Re + C('0.000539084') / di)))
    return g, s


def root_in_interval(x1, x2, di, Q, tol, ev, trace=None):
    y = F(C('0.5') * (x1 + x2))
    reported = False
    j = 1
    while True:
        g, s = colebrook(y, di, Q)
        dx = F(g / s)
        nxt = F(y - dx)
        if not (nxt > 0):
            if not reported:
                ev.add('Fuera de intervalo (domain)')
            reported = True
            while not (nxt > 0) and dx != 0:
                dx = F(dx * C('0.5'))
                nxt = F(y - dx)
        elif (x1 - nxt) * (nxt - x2) < 0:
            ev.add('Fuera de intervalo')
        if trace is not None:
            trace.append((j, y, g, s, dx, nxt))
        y = nxt
        if abs(dx) < tol:
            return y, j
        if j + 1 > 1000:
            ev.add('Numero maximo de iteraciones alcanzado. Parada.')
            return y, j
        j += 1


def friction_factor(di, x1, x2, Q, tol, ev):
    y, n = root_in_interval(x1, x2, di, Q, tol, ev)
    return F(1 / (y * y)), n


def unit_loss(q, f, di):
    return F(q * q * f * C('6.37') / mpmath.power(di, C('5.0')))


def zbrent(func, x1, x2, tol, ev):
    def same(u, v):
        return (u > 0 and v > 0) or (u < 0 and v < 0)
    a, b = x1, x2
    fa = func(a)
    fb = func(b)
    if same(fa, fb):
        ev.add('root must be bracketed for zbrent')
    c, fc = b, fb
    d = e = mpf(0)
    for it in range(1, 101):
        if same(fb, fc):
            c, fc = a, fa
            d = F(b - a)
            e = d
        if abs(fc) < abs(fb):
            a, b, c = b, c, b
            fa, fb, fc = fb, fc, fb
        delta = F(C('6.0e-8') * abs(b) + C('0.5') * tol)
        m = F(C('0.5') * (c - b))
        if abs(m) <= delta or fb == 0:
            return b, it
        if abs(e) >= delta and abs(fa) > abs(fb):
            s = F(fb / fa)
            if a == c:
                p = F(2 * m * s)
                q = F(1 - s)
            else:
                q = F(fa / fc)
                r = F(fb / fc)
                p = F(s * (2 * m * q * (q - r) - (b - a) * (r - 1)))
                q = F((q - 1) * (r - 1) * (s - 1))
            if p > 0:
                q = -q
            p = abs(p)
            limit = min(3 * m * q - abs(delta * q), abs(e * q))
            if 2 * p < limit:
                e = d
                d = F(p / q)
            else:
                d = m
                e = d
        else:
            d = m
            e = d
        a, fa = b, fb
        if abs(d) > delta:
            b = F(b + d)
        else:
            b = F(b + delta if m >= 0 else b - delta)
        fb = func(b)
    ev.add('zbrent exceeding maximum iterations')
    return b, 101


PI = C('3.1416')
TOL = C('0.00001')


def case1(q, di, L):
    """Head loss from the diameter; returns the printed values and the events."""
    q, di, L = F(q), F(di), F(L)
    ev = Events()
    Re = F(q * C('352.64') / di)
    f, n = friction_factor(di, C('0.1'), C('1000.0'), q, TOL, ev)
    J = unit_loss(q, f, di)
    H = F(J * L)
    v = F(q * C('1.111') / (PI * di * di))
    return dict(q=q, di=di, Re=Re, f=f, J=J, H=H, v=v, newton=n, events=ev.items)


def case2(q, H, L):
    """Diameter from the allowed head loss."""
    q, H, L = F(q), F(H), F(L)
    ev = Events()
    J_adm = F(H / L)
    calls = []

    def residual(di):
        f, _ = friction_factor(di, C('0.1'), C('1000.0'), q, TOL, ev)
        J = unit_loss(q, f, di)
        calls.append(di)
        return F(J_adm - J)

    di, its = zbrent(residual, C('1.0'), C('125.0'), TOL, ev)
    Re = F(q * C('352.64') / di)
    f, n = friction_factor(di, C('1.0'), C('125.0'), q, TOL, ev)
    J = unit_loss(q, f, di)
    H = F(J * L)
    v = F(q * C('1.111') / (PI * di * di))
    return dict(q=q, di=di, Re=Re, f=f, J=J, H=H, v=v, J_adm=J_adm, evaluations=len(calls),
                events=ev.items)


def fixed(v, w, d):
    """The fixed(w,d) field of the value (screen_fields.py)."""
    from decimal import Decimal
    x = Decimal(float(v)) if not isinstance(v, mpf) else Decimal(mpmath.nstr(v, 40, strip_zeros=False))
    return screen_fields.fixed(x, w, d)


def show(r):
    keys = ['q', 'di', 'Re', 'f', 'J', 'H', 'v']
    fmt = {'q': (7, 1), 'di': (7, 1), 'Re': (7, 0), 'f': (7, 5), 'J': (7, 5), 'H': (7, 2), 'v': (7, 2)}
    out = []
    for k in keys:
        out.append(f"{k}={mpmath.nstr(r[k], 10)} [{fixed(r[k], *fmt[k])}]")
    return '  '.join(out)


if __name__ == '__main__':
    import sys
    kind = sys.argv[1]
    vals = [mpf(x) for x in sys.argv[2:5]]
    r = case1(*vals) if kind == '1' else case2(*vals)
    print(show(r))
    print('events:', r['events'])
    print({k: v for k, v in r.items() if k in ('newton', 'evaluations', 'J_adm')})
