#!/usr/bin/env python3
"""Independent model of the suite's arithmetic rule, for pinning results.

Every value is a float; every formula is evaluated in the 64-bit-mantissa
extended type, each operation rounded to nearest with ties to even, and its
result rounded to float when stored. Here that is done in exact rational
arithmetic (fractions), with square roots, powers and logarithms computed in
decimal to 90 digits and then rounded once, as the suite's correctly rounded
power and log10 do. Written from the formulas, not from the program.

    x87_model.py            prints the bit patterns the unit tests pin
    x87_model.py block end-fed|intermediate L Se q ha di i
                            the results block of an in-line lateral
"""
from decimal import Decimal, getcontext
from fractions import Fraction
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import screen_fields  # noqa: E402  (the screens' fields, shared with the other models)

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


# --- counts
def whole_count(q):
    """The integer nearest q when within 2^-21 of q relative to q, else q truncated."""
    nearest = round(q)  # ties do not matter: a tie is never within 2^-21
    if abs(q - nearest) <= abs(q) * Fraction(1, 2 ** 21):
        return int(nearest)
    return int(q)  # toward zero


# --- the pipe and the lateral
def reynolds(q, di):
    return store(ext(ext(q * f(352.64)) / di))


class Report:
    """The pauses a calculation would show, counted."""

    def __init__(self):
        self.out_of_interval = self.newton_limit = self.not_bracketed = self.brent_limit = 0


def newton(residual, x1, x2, p, tolerance, in_domain, report):
    """The Newton iteration with the given slope, from the middle of [x1, x2]."""
    y = store(ext(f(0.5) * ext(x1 + x2)))
    reported = False
    for j in range(1, 1001):
        g, s = residual(y, p)
        dx = store(ext(g / s))
        nxt = store(ext(y - dx))
        if not in_domain(nxt):
            if not reported:
                report.out_of_interval += 1
            reported = True
            while not in_domain(nxt) and dx != 0:
                dx = store(ext(dx * f(0.5)))
                nxt = store(ext(y - dx))
        elif ext(ext(x1 - nxt) * ext(nxt - x2)) < 0:
            report.out_of_interval += 1
        y = nxt
        if abs(dx) < tolerance:
            return y
    report.newton_limit += 1
    return y


def colebrook(y, di, q):
    Re = reynolds(q, di)
    slope_term = ext(ext(ext(f(2.51) * y) / Re) + ext(f(0.000539084) / di))
    s = store(ext(1 + ext(f(5.02) / ext(Re * slope_term))))
    inside = ext(ext(f(0.002) / ext(f(3.71) * di)) + ext(ext(f(2.51) * y) / Re))
    g = store(ext(y + ext(2 * log10(inside))))
    return g, s


def friction_factor(di, y1, y2, q, tolerance, report):
    y = newton(lambda v, d: colebrook(v, d, q), y1, y2, di, tolerance, lambda v: v > 0, report)
    return store(ext(1 / ext(y * y)))


NARROW = (f(1), f(125))
WIDE = (f(0.1), f(1000))
TOLERANCE = f(0.00001)


def pipe(q, di, L, Se, fe, F, interval, report):
    Re = reynolds(q, di)
    fr = friction_factor(di, interval[0], interval[1], q, TOLERANCE, report)
    J = store(ext(ext(ext(ext(q * q) * fr) * f(6.37)) / power(di, f(5.0))))
    J_star = store(ext(other_losses_factor(Se, fe, F) * J))
    hf = store(ext(J_star * L))
    v = store(ext(ext(q * f(1.111)) / ext(ext(f(3.1416) * di) * di)))
    return dict(Re=Re, f=fr, J=J, J_star=J_star, hf=hf, v=v)


def pressure_regime(i, hf, dz):
    if i == 0:
        return 1, hf
    if i > 0:
        return 2, store(ext(hf + dz))
    if dz > ext(-f(2.75) * hf):
        loss = falling_loss(hf, dz)
        if loss > 0:
            return 3, loss
    return 4, Fraction(0)


def lateral_fe(connection, di):
    """connection: ("in-line",), ("on-line", size) or ("microtube", fe)."""
    if connection[0] == "in-line":
        return f(0.23)
    if connection[0] == "on-line":
        return connection_loss(di, connection[1])
    return f(connection[1])


def end_fed(L, Se, q, ha, connection, i, di, report, interval=NARROW):
    n = whole_count(ext(L / Se))
    ql = store(ext(n * q))
    F = christiansen_factor(n)
    fe = lateral_fe(connection, di)
    h = pipe(ql, di, L, Se, fe, F, interval, report)
    dz = store(ext(i * L))
    index, dHl = pressure_regime(i, h["hf"], dz)
    if index == 1:
        hm = store(ext(ha + ext(f(0.733) * h["hf"])))
    else:
        hm = store(ext(ext(ha + ext(f(0.733) * h["hf"])) + ext(f(0.5) * dz)))
    h.update(fe=fe, dHl=dHl, hm=hm, hn=store(ext(hm - dHl)), index=index, ql=ql, n=n, qa=q, F=F)
    return h


def zbrent(func, x1, x2, tol, report):
    """Brent's method on floats, each formula rounded as the suite rounds it."""
    two_eps = f(6.0e-8)
    same = lambda u, v: (u > 0 and v > 0) or (u < 0 and v < 0)
    a, b = x1, x2
    fa, fb = func(a), func(b)
    if same(fa, fb):
        report.not_bracketed += 1
    c, fc, d, e = b, fb, Fraction(0), Fraction(0)
    for _ in range(100):
        if same(fb, fc):
            c, fc = a, fa
            d = store(ext(b - a))
            e = d
        if abs(fc) < abs(fb):
            a, b, c = b, c, b
            fa, fb, fc = fb, fc, fb
        delta = store(ext(ext(two_eps * abs(b)) + ext(f(0.5) * tol)))
        m = store(ext(f(0.5) * ext(c - b)))
        if abs(m) <= delta or fb == 0:
            return b
        if abs(e) >= delta and abs(fa) > abs(fb):
            s = store(ext(fb / fa))
            if a == c:
                p = store(ext(ext(2 * m) * s))
                q = store(ext(1 - s))
            else:
                q = store(ext(fa / fc))
                r = store(ext(fb / fc))
                inner = ext(ext(ext(ext(2 * m) * q) * ext(q - r)) - ext(ext(b - a) * ext(r - 1)))
                p = store(ext(s * inner))
                q = store(ext(ext(ext(q - 1) * ext(r - 1)) * ext(s - 1)))
            if p > 0:
                q = -q
            p = abs(p)
            limit = min(ext(ext(ext(3 * m) * q) - abs(ext(delta * q))), abs(ext(e * q)))
            if ext(2 * p) < limit:
                e = d
                d = store(ext(p / q))
            else:
                d = m
                e = d
        else:
            d = m
            e = d
        a, fa = b, fb
        if abs(d) > delta:
            b = store(ext(b + d))
        else:
            b = store(ext(b + delta) if m >= 0 else ext(b - delta))
        fb = func(b)
    report.brent_limit += 1
    return b


def end_fed_diameter(L, Se, q, ha, connection, i, dHl_adm, report):
    last = [Fraction(0)]

    def residual(d):
        last[0] = d
        h = end_fed(L, Se, q, ha, connection, i, d, report, WIDE)
        return store(ext(dHl_adm - h["dHl"]))

    di = zbrent(residual, f(1), f(125), TOLERANCE, report)
    # deliberately the fe of the last trial diameter
    fe_connection = ("microtube", float(lateral_fe(connection, last[0])))
    h = end_fed(L, Se, q, ha, fe_connection, i, di, report)
    h["di"] = di
    return h


def feed_point_residual(y, r):
    u = store(ext(f(0.37) * r))
    cc = store(ext(ext(r * ext(1 - power(u, f(0.57)))) + power(u, f(1.57))))
    rest = ext(1 - y)
    g = store(ext(ext(power(rest, f(2.75)) - power(y, f(2.75))) + cc))
    s = store(ext(-f(2.75) * ext(power(rest, f(1.75)) + power(y, f(1.75)))))
    return g, s


def inlet_coefficient(y):
    rest = ext(1 - y)
    a = power(y, f(2.75))
    t = ext(rest * ext(power(y, f(2.75)) - power(rest, f(2.75))))
    w = ext(f(0.25) * ext(power(y, f(3.75)) + power(rest, f(3.75))))
    return store(ext(ext(a - t) - w))


def intermediate(L, Se, q, ha, connection, i, di, report):
    n_end = whole_count(ext(L / Se))
    ql_entry = store(ext(n_end * q))
    F = christiansen_factor(n_end)
    n = whole_count(ext(ext(L / Se) + 1))
    qa = store(ext(ql_entry / ext(n - 1)))
    ql = store(ext(n * qa))
    fe = lateral_fe(connection, di)
    h = pipe(ql, di, L, Se, fe, F, NARROW, report)
    dz = store(ext(L * i))
    ratio = store(ext(dz / h["hf"]))
    falling = i < 0
    r = store(abs(ratio)) if falling else ratio
    u = store(ext(f(0.37) * r))
    if u >= 1:
        y, k1, k2 = Fraction(1), Fraction(0), inlet_coefficient(Fraction(1))
    else:
        y = newton(feed_point_residual, Fraction(0), Fraction(1), r, f(0.00001), lambda v: 0 <= v <= 1, report)
        k1 = store(ext(ext(power(y, f(2.75)) - ext(r * y)) + ext(f(0.36) * power(abs(r), f(1.57)))))
        k2 = inlet_coefficient(y)
    y_shown = store(ext(1 - y)) if falling else y
    rise = store(abs(dz)) if falling else dz
    x = store(ext(L * y_shown))
    dHl = store(ext(k1 * h["hf"]))
    hm = store(ext(ext(ha + ext(k2 * h["hf"])) - ext(ext(y - f(0.5)) * rise)))
    h.update(x=x, dHl=dHl, hm=hm, hn=store(ext(hm - dHl)), ql=ql, n=n, fe=fe, qa=qa, F=F)
    return h


# --- the results block of a lateral on the screen
def fixed(v, w, d):
    """The fixed(w,d) field of an exact value (screen_fields.py)."""
    return screen_fields.fixed(dec(Fraction(v)), w, d)


REGIMES = {1: "caso1  ", 2: "caso2  ", 3: "caso3.1", 4: "caso3.2"}


def lateral_block(h, data, kind):
    """The lines of the block: kind "given" (end-fed, typed di) or "intermediate"."""
    row = lambda label, v, w, d, unit="": "%s%s%s" % (label, fixed(v, w, d), unit)
    lines = ["Datos", "-----",
             row("Caudal medio del emisor,        qa =", h["qa"], 7, 1, " l/h"),
             row("Presion media del emisor,       ha =", data["ha"], 7, 1, " m"),
             row("Longitud del lateral,           l  =", data["L"], 7, 1, " m"),
             row("Pendiente media del lateral,    i  =", data["i"], 7, 3),
             row("Espaciamiento entre emisores,   Se =", data["Se"], 7, 1, " m"),
             "Numero de goteros,              n  =%5d" % h["n"],
             row("Diametro interior,              di =", data["di"], 7, 1, " mm"),
             " ", "Resultados", "----------"]
    if kind == "intermediate":
        lines.append(row("Distancia al punto de conexion  x  =", h["x"], 7, 1, " m"))
    lines += [row("Caudal total del lateral,       ql =", h["ql"], 7, 1, " l/h"),
              row("Velocidad del agua en tuberia,  v  =", h["v"], 7, 2, "  m/s"),
              row("Numero de Reynolds,             Re =", h["Re"], 7, 0),
              row("Factor de friccion de Moody     f  =", h["f"], 7, 5),
              row("Perdida de carga unitaria,      J  =", h["J"], 7, 5, "  m/m"),
              row("Perdida de carga emisor-lateral fe =", h["fe"], 5, 2, " m"),
              row("Coeficiente de Christiansen,    F  =", h["F"], 5, 3),
              row("Perdida de carga unitaria total,J* =", h["J_star"], 7, 5, "  m/m"),
              row("Perdida de carga por rozamiento,hf =", h["hf"], 7, 2, "  m")]
    pressures = (("Perdida carga total en lateral, dHl=", "dHl"), ("Presion a la entrada de lateral,hm =", "hm"),
                 ("Presion minima en el lateral,   hn =", "hn"))
    for label, key in pressures:
        if kind == "intermediate":
            lines.append(row(label, h[key], 7, 2, " m"))
        else:
            lines.append(row(label, h[key], 7, 2, "  m  (%s)" % REGIMES[h["index"]]))
    return lines


def block_command(argv):
    """x87_model.py block end-fed|intermediate L Se q ha di i: an in-line lateral's block."""
    kind, L, Se, q, ha, di, i = argv
    data = dict(L=f(L), Se=f(Se), q=f(q), ha=f(ha), di=f(di), i=f(i))
    rep = Report()
    if kind == "end-fed":
        h = end_fed(data["L"], data["Se"], data["q"], data["ha"], ("in-line",), data["i"], data["di"], rep)
        # the data block shows the emitter flow as the count gives it back: ql / n
        h["qa"] = store(ext(h["ql"] / h["n"]))
        lines = lateral_block(h, data, "given")
    else:
        h = intermediate(data["L"], data["Se"], data["q"], data["ha"], ("in-line",), data["i"], data["di"], rep)
        lines = lateral_block(h, data, "intermediate")
    print("\n".join(lines))


if __name__ == "__main__" and len(sys.argv) > 1 and sys.argv[1] == "block":
    block_command(sys.argv[2:])
    sys.exit(0)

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
    print("end-fed, 100 m, 1 m, 4 l/h, 10 m, 13.6 mm (Re f J v fe J* hf dHl hm hn)")
    for what, connection, i in (("flat", ("in-line",), 0.0), ("rising", ("in-line",), 0.01),
                                ("falling gently", ("in-line",), -0.005), ("falling faster", ("in-line",), -0.05),
                                ("falling beyond", ("in-line",), -0.1), ("on-line 2", ("on-line", 2), 0.0),
                                ("microtube 0.5", ("microtube", 0.5), 0.0)):
        rep = Report()
        h = end_fed(f(100), f(1), f(4), f(10), connection, f(i), f(13.6), rep)
        keys = ("Re", "f", "J", "v", "fe", "J_star", "hf", "dHl", "hm", "hn")
        print(" ", what, " ".join(bits(h[k]) for k in keys), "pauses", rep.out_of_interval + rep.newton_limit)
        print("   ", " ".join("%.7g" % float(h[k]) for k in keys))
    print("end-fed diameter search (di fe hf dHl hm hn; pauses: out of interval, not bracketed)")
    for what, L, q, dHl_adm, i, connection in (("flat", 100, 4, 3.06, 0.0, ("in-line",)),
                                               ("falling", 100, 4, 0.1, -0.02, ("in-line",)),
                                               ("low flow", 10, 4, 1.0, 0.0, ("in-line",)),
                                               ("rise above", 100, 5, 1.0, 0.01, ("in-line",)),
                                               ("on-line 2", 100, 4, 3.06, 0.0, ("on-line", 2))):
        rep = Report()
        h = end_fed_diameter(f(L), f(1), f(q), f(10), connection, f(i), f(dHl_adm), rep)
        keys = ("di", "fe", "hf", "dHl", "hm", "hn")
        print(" ", what, " ".join(bits(h[k]) for k in keys), "J*", bits(h["J_star"]),
              "pauses", rep.out_of_interval, rep.not_bracketed, rep.newton_limit + rep.brent_limit)
        print("   ", " ".join("%.7g" % float(h[k]) for k in keys), "%.7g" % float(h["J_star"]))
    print("connection_loss(13.40359..., 2) of the on-line search's diameter")
    rep = Report()
    h = end_fed_diameter(f(100), f(1), f(4), f(10), ("on-line", 2), f(0), f(3.06), rep)
    print(" ", bits(connection_loss(h["di"], 2)))
    print("intermediate, 100 m, 1 m, 4 l/h, 10 m (x hf dHl hm hn; pauses)")
    for what, di, i in (("flat", 13.6, 0.0), ("rising 1", 13.6, 0.01), ("rising 2", 13.6, 0.02),
                        ("r near 2", 13.6, 0.062), ("20 mm r 2", 20, 0.01), ("20 mm r 4", 20, 0.02),
                        ("20 mm r 6", 20, 0.03), ("20 mm r 8", 20, 0.04), ("20 mm falling", 20, -0.04)):
        rep = Report()
        h = intermediate(f(100), f(1), f(4), f(10), ("in-line",), f(i), f(di), rep)
        keys = ("x", "hf", "dHl", "hm", "hn")
        print(" ", what, " ".join(bits(h[k]) for k in keys), "pauses", rep.out_of_interval, rep.newton_limit)
        print("   ", " ".join("%.7g" % float(h[k]) for k in keys))
    rep = Report()
    h = intermediate(f(100), f(1), f(4), f(10), ("in-line",), f(0), f(13.6), rep)
    print("intermediate at 13.6 mm (Re f J J* v)", " ".join(bits(h[k]) for k in ("Re", "f", "J", "J_star", "v")))
    print("zbrent of x^2 - 2 on [1, 2]:", bits(zbrent(lambda x: store(ext(ext(x * x) - 2)), f(1), f(2), f(0.00001), Report())))
    rep = Report()
    y = newton(lambda v, d: colebrook(v, d, f(1000)), f(1), f(125), f(20), f(0.00001), lambda v: v > 0, rep)
    print("Colebrook y at 1000 l/h, 20 mm:", bits(y), "f:", bits(friction_factor(f(20), f(1), f(125), f(1000), f(0.00001), rep)))
    print("feed point at r = 1:", bits(newton(feed_point_residual, Fraction(0), Fraction(1), f(1), f(0.00001),
                                              lambda v: 0 <= v <= 1, Report())))
    J_star, hf = f(0.03061), f(3.061)
    print("falling loss at r = -1 (J* = 0.03061, hf = 3.061):", bits(falling_loss(hf, store(-J_star * 100))))
