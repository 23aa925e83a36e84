#!/usr/bin/env python3
"""Independent model of the laterales calculations, for writing expected screens.

Written from the formulas of the calculations, not from the program: every
stored value is rounded to single precision (struct 'f'), every formula is
evaluated in double precision (the programs use the 64-bit-mantissa extended
type, so the two agree to far more digits than any field shows). Each value
is printed with the field the screen gives it and its distance to the nearest
rounding boundary of that field, so that a value too close to call is seen.
The diameter search runs the Brent model of tuberias/pipe_model.py, so this
needs mpmath too.

    lateral_model.py end-fed L Se q ha connection di i
    lateral_model.py search L Se q ha connection dHl_adm i
    lateral_model.py intermediate L Se q ha connection di i

connection: 2 (in-line, fe = 0.23) or 1:<size> (on-line) or 3:<fe>.
"""
import math
import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "tuberias"))
import pipe_model  # noqa: E402  (the Brent model, shared with the pipe screens)


def f32(x):
    return struct.unpack("f", struct.pack("f", x))[0]


PI = f32(3.1416)
M = 1.75  # flow exponent of the head-loss law
TOL = f32(0.00001)


def c(v):  # a single-precision constant
    return f32(v)


def reynolds(q, di):
    return f32(q * c(352.64) / di)


def friction_factor(q, di, x1, x2):
    """Newton iteration on the Colebrook-White residual, with its 5.02 slope."""
    Re = f32(c(352.64) * q / di)
    y = f32(c(0.5) * (x1 + x2))
    for _ in range(1000):
        g = f32(y + c(2.0) * math.log10(c(0.002) / (c(3.71) * di) + c(2.51) * y / Re))
        s = f32(c(1.0) + c(5.02) / (Re * (c(2.51) * y / Re + c(0.000539084) / di)))
        dx = f32(g / s)
        y = f32(y - dx)
        if not (x1 <= y <= x2):
            print("  (warning: estimate outside the interval)", file=sys.stderr)
            while y <= 0:  # the programs halve the step back into the domain
                dx = f32(dx * 0.5)
                y = f32(y + dx)
        if abs(dx) < TOL:
            break
    return f32(c(1.0) / (y * y))


def christiansen(n):
    return f32((math.sqrt(c(0.75)) / (6 * n * n) + c(1.0) / (c(2.0) * n)) + c(0.36363637))


def connection(link, di, fe_entry):
    if link == "2":
        return c(0.23)
    kind, value = link.split(":")
    if kind == "3":
        return f32(float(value))
    C, e = {"1": (23.04, 1.84), "2": (18.91, 1.87), "3": (14.38, 1.89)}[value]
    return f32(c(C) / di ** c(e))


def pipe(L, Se, F, fe, ql, di, friction_interval=(1.0, 125.0)):
    f = friction_factor(ql, di, *friction_interval)
    J = f32(ql * ql * f * c(6.37) / di ** c(5.0))
    Js = f32(((Se + fe) / Se * F) * J)
    hf = f32(Js * L)
    v = f32(ql * c(1.111) / (PI * di * di))
    return dict(Re=reynolds(ql, di), f=f, J=J, Js=Js, hf=hf, v=v, fe=fe)


def end_fed_loss(i, Js, hf, dz):
    """Regime and total loss: the minimum stays inside a falling lateral while
    the fall is under (m + 1) hf and the fitted loss is positive."""
    if i == 0:
        return 1, hf
    if i > 0:
        return 2, f32(hf + dz)
    r = dz / hf  # not stored
    loss = f32(hf * (1.0 + r + c(0.357) * (-r) ** c(1.57)))
    if r > -(M + 1) and loss > 0:
        return 3, loss
    return 4, 0.0


def end_fed(L, Se, q, ha, link, di, i):
    n = int(f32(L) / f32(Se))
    ql = f32(n * f32(q))
    F = christiansen(n)
    fe = connection(link, di, None)
    p = pipe(L, Se, F, fe, ql, di)
    dz = f32(i * L)
    k, dHl = end_fed_loss(i, p["Js"], p["hf"], dz)
    hm = f32(ha + c(0.733) * p["hf"]) if k == 1 else f32(ha + c(0.733) * p["hf"] + c(0.5) * dz)
    return dict(p, n=n, qa=f32(ql / n), ql=ql, F=F, regime=k, dHl=dHl, hm=hm, hn=f32(hm - dHl), di=di)


def zbrent(func, x1, x2, tol):
    """Brent's method as the pipe model works it (64-bit-mantissa steps, every
    stored value a single), on this model's residual."""
    events = pipe_model.Events()
    b, _ = pipe_model.zbrent(lambda d: func(float(d)), x1, x2, tol, events)
    for what in events.items:
        print(f"  ({what})", file=sys.stderr)
    return float(b)


def search(L, Se, q, ha, link, dHl_adm, i):
    n = int(f32(L) / f32(Se))
    ql = f32(n * f32(q))
    F = christiansen(n)
    last_fe = [connection(link, 13.6, None) if not link.startswith("1") else 0.0]

    def residual(d):
        fe = connection(link, d, None) if link != "3" else last_fe[0]
        last_fe[0] = fe
        p = pipe(L, Se, F, fe, ql, d, (0.1, 1000.0))
        dz = f32(i * L)
        return f32(dHl_adm - end_fed_loss(i, p["Js"], p["hf"], dz)[1])

    di = zbrent(residual, 1.0, 125.0, TOL)
    fe = last_fe[0]
    p = pipe(L, Se, F, fe, ql, di)
    dz = f32(i * L)
    k, dHl = end_fed_loss(i, p["Js"], p["hf"], dz)
    hm = f32(ha + c(0.733) * p["hf"]) if k == 1 else f32(ha + c(0.733) * p["hf"] + c(0.5) * dz)
    return dict(p, n=n, qa=f32(ql / n), ql=ql, F=F, regime=k, dHl=dHl, hm=hm, hn=f32(hm - dHl), di=di)


def feed_point(r):
    """Newton from the middle on (1 - y)^(m+1) - y^(m+1) + c(r) = 0."""
    u = f32(c(0.37) * r)
    cr = f32(r * (1 - u ** c(0.57)) + u ** c(1.57))
    y = 0.5
    for _ in range(1000):
        g = f32((1 - y) ** c(2.75) - y ** c(2.75) + cr)
        s = f32(c(-2.75) * ((1 - y) ** c(1.75) + y ** c(1.75)))
        dx = f32(g / s)
        y = f32(y - dx)
        if not (0 <= y <= 1):
            print("  (warning: feed point outside the lateral)", file=sys.stderr)
            while not (0 <= y <= 1):
                dx = f32(dx * 0.5)
                y = f32(y + dx)
        if abs(dx) < TOL:
            break
    return y


def intermediate(L, Se, q, ha, link, di, i):
    n = int(f32(L) / f32(Se) + 1.0)
    ne = int(f32(L) / f32(Se))
    qa = f32(f32(ne * f32(q)) / (n - 1))
    ql = f32(n * qa)
    F = christiansen(ne)
    fe = connection(link, di, None)
    p = pipe(L, Se, F, fe, ql, di)
    dz = f32(L * i)
    ratio = f32(dz / p["hf"])
    rp = f32(abs(ratio))
    rise = f32(abs(dz))
    if f32(c(0.37) * rp) >= 1.0:  # fed from the upper end
        yp = 1.0
    else:
        yp = feed_point(rp)
    k1 = f32(yp ** 2.75 - rp * yp + c(0.36) * rp ** c(1.57)) if yp != 1.0 or f32(0.37 * rp) < 1 else 0.0
    rest = 1 - yp
    k2 = f32(yp ** 2.75 - rest * (yp ** 2.75 - rest ** 2.75) - 0.25 * (yp ** 3.75 + rest ** 3.75))
    y = f32(1 - yp) if i < 0 else yp
    dHl = f32(k1 * p["hf"])
    hm = f32(ha + k2 * p["hf"] - (yp - 0.5) * rise)
    return dict(p, n=n, qa=qa, ql=ql, F=F, x=f32(L * y), dHl=dHl, hm=hm, hn=f32(hm - dHl), di=di)


FIELDS = [("qa", 1), ("di", 1), ("x", 1), ("ql", 1), ("v", 2), ("Re", 0), ("f", 5), ("J", 5), ("fe", 2),
          ("F", 3), ("Js", 5), ("hf", 2), ("dHl", 2), ("hm", 2), ("hn", 2)]


def show(values):
    for name, decimals in FIELDS:
        if name not in values:
            continue
        v = values[name]
        scaled = abs(v) * 10 ** decimals
        margin = abs(scaled - math.floor(scaled) - 0.5) / 10 ** decimals
        print(f"{name:4} {v:14.7f}  shown {v:.{decimals}f}  margin {margin:.2e}")
    if "regime" in values:
        print(f"regime caso{['1', '2', '3.1', '3.2'][values['regime'] - 1]}")


if __name__ == "__main__":
    kind, *args = sys.argv[1:]
    L, Se, q, ha = (f32(float(a)) for a in args[:4])
    link = args[4]
    a, b = f32(float(args[5])), f32(float(args[6]))
    show({"end-fed": end_fed, "search": search, "intermediate": intermediate}[kind](L, Se, q, ha, link, a, b))
