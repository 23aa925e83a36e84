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

Where the boundary is not met (boundary_met), it prints perfil's refusal
on standard error and ends with status 1.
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


def transition(re, d, eps):
    """Dunlop's cubic in R = Re/2000 on [1, 2]: the laminar value 0.032 and
    slope -0.032 at R = 1; at R = 2 the Swamee-Jain value fa = 1/y3^2,
    y3 = -2 log10(u(4000)), u(Re) = eps/(3.7 D) + 5.74/Re^0.9, and its slope
    in R with u taken at this Re."""
    a = eps / (3.7 * d)
    y3 = -2.0 * math.log10(a + 5.74 / 4000.0 ** 0.9)
    fa = 1.0 / (y3 * y3)
    u = a + 5.74 / re ** 0.9
    # d fa/dR = -2 fa/y3 dy3/dR, dy3/dR = -(2/ln 10)/u du/dR, du/dR = -0.9 5.74 4000^-1.9 2000
    du_dR = -0.9 * 5.74 * 4000.0 ** -1.9 * 2000.0
    s2 = -2.0 * fa / y3 * (-(2.0 / LN10) / u * du_dR)
    t = re / 2000.0 - 1.0
    return ((2 * t ** 3 - 3 * t ** 2 + 1) * 0.032 + (t ** 3 - 2 * t ** 2 + t) * -0.032
            + (-2 * t ** 3 + 3 * t ** 2) * fa + (t ** 3 - t ** 2) * s2)


def friction(re, d, eps):
    if re < 2000.0:
        return 64.0 / re
    if re <= 4000.0:
        return transition(re, d, eps)
    y = colebrook(re, d, eps, 8.0)
    return 1.0 / (y * y)


def unit_loss(Q, d, eps):
    if Q <= 0.0:
        return 0.0
    re = 352.64 * Q / d
    if re < 2.0 ** -1000:  # 64/Re would overflow: the laminar loss, linear in Q
        return 6.37 * 64.0 / 352.64 * d / d ** 5 * Q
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


def ordered(v):
    """The double's place among all doubles, as an integer."""
    u = struct.unpack('<Q', struct.pack('<d', v))[0]
    return -(u & ~(1 << 63)) - 1 if u >> 63 else u


def unordered(k):
    u = ((-k - 1) | (1 << 63)) if k < 0 else k
    return struct.unpack('<d', struct.pack('<Q', u))[0]


def bisect(fn, lo, hi, target):
    """fn increasing: the argument where fn crosses target, by halving the
    doubles between lo and hi in their order, so that a root anywhere in
    the doubles' range, 5e-324 included, is reached in 64 halvings."""
    while fn(lo) > target:
        lo -= 2.0 * (hi - lo) + 1.0
    while fn(hi) < target:
        hi += 2.0 * (hi - lo) + 1.0
    for _ in range(200):
        mid = unordered((ordered(lo) + ordered(hi)) // 2)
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
    near = [xv for xv in xs if xv < a][::-1]
    far = [xv for xv in xs if xv >= a]
    _, hn, qn, Qn = branch_for_inlet(near, a, H0, L)
    _, hf, qf, Qf = branch_for_inlet(far, a, H0, L)
    return hn[::-1] + hf, qn[::-1] + qf, Qn[::-1] + Qf


def solve(L):
    n = len(L['xs'])
    kind, value = L['boundary']
    if kind == 'media':
        if L['a'] == 0.0:
            he = bisect(lambda he: sum(branch_from_end(L['xs'], 0.0, he, L)[2]) / n,
                        0.0, 50.0, value)
            H0 = branch_from_end(L['xs'], 0.0, he, L)[0]
        else:
            H0 = bisect(lambda H: sum(lateral_for_inlet(H, L)[1]) / n, 0.0, 50.0, value)
    elif kind == 'entrada':
        H0 = value
    else:  # the head of the last emitter
        far = [xv for xv in L['xs'] if xv >= L['a']]
        H0 = branch_from_end(far, L['a'], value, L)[0]
    hs, qs, Qs = lateral_for_inlet(H0, L)
    return H0, hs, qs, Qs


def boundary_met(L, H0, hs, qs):
    """Whether the solved lateral meets its boundary: each branch, backstepped
    again from the head its outermost emitter was given, reaches H0 to
    1e-9 m; the mean flow is the one asked to 1e-10 of it; the last
    emitter has the far-end head asked, to 1e-9 m.  Not so where the far-end head that
    would give H0 lies below the smallest positive double: the heads
    vanish part of the way along, and the bisection's far-end head, 0 or
    the least double, backsteps to another inlet head."""
    xs, a, n = L['xs'], L['a'], len(L['xs'])
    near = [j for j in range(n) if xs[j] < a][::-1]
    far = [j for j in range(n) if xs[j] >= a]
    for branch in (near, far):
        if branch:
            H = branch_from_end([xs[j] for j in branch], a, hs[branch[-1]], L)[0]
            if not abs(H - H0) <= 1e-9:
                return False
    kind, value = L['boundary']
    if kind == 'media':
        return abs(sum(qs) / n - value) <= 1e-10 * value
    if kind == 'final':  # solved again as a branch for H0: to 1e-9 m
        return abs(hs[-1] - value) <= 1e-9
    return True


def figures(hs, qs):
    n = len(qs)
    jmin = min(range(n), key=lambda j: (hs[j], j))
    jmax = min(range(n), key=lambda j: (-hs[j], j))
    total = sum(qs)
    mean = total / n
    qmax, qmin = max(qs), min(qs)
    return dict(total=total, mean=mean, jmin=jmin, jmax=jmax, qmin=qmin, qmax=qmax,
                qvar=(qmax - qmin) / qmax if qmax > 0 else 0.0,
                cu=1.0 - sum(abs(q - mean) for q in qs) / (n * mean) if mean > 0 else 0.0,
                dry=sum(1 for h in hs if not h > 0.0))


def optimal_feed(L):
    """The smallest qvar among x = 0, every emitter and every midpoint."""
    xs = L['xs']
    candidates = [0.0]
    for j, xv in enumerate(xs):
        if xv > 0.0:
            candidates.append(xv)
        if j + 1 < len(xs):
            candidates.append(0.5 * (xv + xs[j + 1]))
    best, best_q = 0.0, 2.0
    for a in candidates:
        L['a'] = a
        H0, hs, qs, _ = solve(L)
        if not boundary_met(L, H0, hs, qs):
            continue
        qv = figures(hs, qs)['qvar']
        if qv < best_q:
            best, best_q = a, qv
    return best


# laterales' fitted formulas, case 1, as its manual states them: F of
# Christiansen with m = 1.75, J* = (Se + fe)/Se F J, hf = J* L, Colebrook by
# laterales' own Newton iteration (from y = 63, slope 1 + 5.02/(Re (2.51 y/Re
# + 0.002/3.71/D)), until a step is under 1e-5), roughness 0.002 mm;
# hm = ha + 0.733 hf (+ dz/2 on a slope), hn = hm - dHl.
def laterales_fitted(n, Se, D, i, fe, qa, ha):
    ql = n * qa
    L = n * Se
    F = 1 / 2.75 + 1 / (2 * n) + math.sqrt(0.75) / (6 * n * n)
    re = 352.64 * ql / D
    y = 63.0
    while True:
        g = y + 2 * math.log10(0.002 / (3.71 * D) + 2.51 * y / re)
        sl = 1 + 5.02 / (re * (2.51 * y / re + 0.000539084 / D))
        dx = g / sl
        y -= dx
        if abs(dx) < 1e-5:
            break
    f = 1 / (y * y)
    J = ql * ql * f * 6.37 / D ** 5
    hf = (Se + fe) / Se * F * J * L
    dz = i * L
    if i == 0:
        dHl = hf
    elif i > 0:
        dHl = hf + dz
    else:
        dHl = 0.0
        if dz > -2.75 * hf:
            r = dz / hf
            loss = hf * (1 + r + 0.357 * (-r) ** 1.57)
            if loss > 0:
                dHl = loss
    hm = ha + 0.733 * hf + (0.5 * dz if i != 0 else 0.0)
    return hm, hm - dHl, dHl


def fx(v, d):
    return '%.*f' % (d, v)


def row(label, value, note=''):
    line = '  ' + label
    line += ' ' * max(0, 40 - len(line))
    line += ' ' * max(0, 12 - len(value)) + value
    if note:
        line += '  ' + note
    return line + '\n'


def shortest(v):
    """The shortest fixed-point digits that give back the double."""
    r = repr(float(v))
    if 'e' in r or 'E' in r:
        from decimal import Decimal
        r = format(Decimal(r), 'f')
    if r.endswith('.0'):
        r = r[:-2]
    return r


FE_TYPE = {2: f32(0.23)}


def parse(argv):
    o = dict(s0=None, eps=0.002, i=0.0, type=2, size=2, fe=0.0, cv=0.0, e=1.0, target=None,
             feed='extremo', sep=';')
    k = 0
    while k < len(argv):
        a = argv[k]
        if '=' in a:
            name, value = a.split('=', 1)
        else:
            name, value = a, argv[k + 1]
            k += 1
        k += 1
        num = (lambda v: float(v.replace(',', '.')))
        if name == '--numero-emisores': o['n'] = int(num(value))
        elif name == '--longitud': o['length'] = num(value)
        elif name == '--separacion': o['Se'] = num(value)
        elif name == '--primero': o['s0'] = num(value)
        elif name == '--diametro': o['D'] = num(value)
        elif name == '--rugosidad': o['eps'] = num(value)
        elif name == '--pendiente': o['i'] = num(value)
        elif name == '--conexion': o['type'] = int(num(value))
        elif name == '--tamano': o['size'] = int(num(value))
        elif name == '--fe': o['fe'] = num(value)
        elif name == '--k': o['k'] = num(value)
        elif name == '--caudal-nominal': o['qn'] = num(value)
        elif name == '--presion-nominal': o['hn'] = num(value)
        elif name == '--x': o['x'] = num(value)
        elif name == '--caudal-medio': o['boundary'] = ('media', num(value))
        elif name == '--presion-entrada': o['boundary'] = ('entrada', num(value))
        elif name == '--presion-final': o['boundary'] = ('final', num(value))
        elif name == '--alimentacion': o['feed'] = value
        elif name == '--cv': o['cv'] = num(value)
        elif name == '--emisores-planta': o['e'] = num(value)
        elif name == '--uniformidad': o['target'] = num(value)
        elif name == '--separador': o['sep'] = value
        elif name in ('--emisores', '--svg'): o[name] = value
        else:
            raise SystemExit('model: option %s not modelled' % name)
    if 'qn' in o:
        o['k'] = o['qn'] / o['hn'] ** o['x']  # the emitter's nominal flow at its nominal head
    if 'length' in o:
        # the count rule: the nearest whole number when within 2^-21 of the
        # quotient, relative, else the quotient truncated
        qt = o['length'] / o['Se']
        near = round(qt)
        o['n'] = near if abs(qt - near) <= abs(qt) * 2.0 ** -21 else int(qt)
    return o


def run(o):
    n, Se = o['n'], o['Se']
    s0 = Se if o['s0'] is None else o['s0']
    if o['type'] == 2:
        fe = f32(0.23)
    elif o['type'] == 3:
        fe = f32(o['fe'])
    else:
        raise SystemExit('model: connection type 1 not modelled')
    L = dict(D=o['D'], eps=o['eps'], fe=fe, i=o['i'], k=o['k'], x=o['x'], a=0.0,
             xs=[s0 + j * Se for j in range(n)], boundary=o['boundary'])
    feed = o['feed']
    if feed == 'optima':
        L['a'] = optimal_feed(L)
    elif feed != 'extremo':
        L['a'] = float(feed.replace(',', '.'))
    H0, hs, qs, Qs = solve(L)
    return L, H0, hs, qs, Qs


def report(o, L, H0, hs, qs):
    F = figures(hs, qs)
    n = len(qs)
    xs = L['xs']
    t = 'PERFIL DEL LATERAL, EMISOR A EMISOR\n\nDatos\n'
    t += row('Numero de emisores', str(n))
    t += row('Separacion entre emisores (m)', fx(o['Se'], 4))
    t += row('Entrada al primer emisor (m)', fx(xs[0], 4))
    t += row('Diametro interior (mm)', fx(o['D'], 4))
    t += row('Rugosidad (mm)', fx(o['eps'], 4))
    t += row('Pendiente (m/m)', fx(o['i'], 4))
    t += row('Tipo de conexion', str(o['type']))
    t += row('Longitud equivalente fe (m)', fx(L['fe'], 4))
    t += row('Emisor q = k h^x: k', fx(o['k'], 4))
    t += row('Emisor q = k h^x: x', fx(o['x'], 4))
    if o['feed'] == 'extremo' or L['a'] == 0.0 and o['feed'] != 'optima':
        t += row('Alimentacion', 'extremo')
    else:
        t += row('Alimentacion (m desde x = 0)', fx(L['a'], 4), 'optima' if o['feed'] == 'optima' else '')
    kind, value = o['boundary']
    t += row({'media': 'Caudal medio (l/h)', 'entrada': 'Presion a la entrada (m)',
              'final': 'Presion en el ultimo emisor (m)'}[kind], fx(value, 4))
    t += '\nResultados\n'
    t += row('Presion a la entrada (m)', fx(H0, 4))
    t += row('Caudal total (l/h)', fx(F['total'], 3))
    t += row('Caudal medio (l/h)', fx(F['mean'], 4))
    where = lambda j: 'emisor %d, x = %s m' % (j + 1, fx(xs[j], 2))
    t += row('Presion minima (m)', fx(hs[F['jmin']], 4), where(F['jmin']))
    t += row('Presion maxima (m)', fx(hs[F['jmax']], 4), where(F['jmax']))
    t += row('Caudal minimo (l/h)', fx(F['qmin'], 4))
    t += row('Caudal maximo (l/h)', fx(F['qmax'], 4))
    t += row('Emisores sin presion (h <= 0)', str(F['dry']))
    pct = lambda v: fx(100.0 * v, 3)
    t += row('Variacion de caudal qvar (%)', pct(F['qvar']))
    t += row('Coeficiente de Christiansen CU (%)', pct(F['cu']))
    eu = (1 - 1.27 * o['cv'] / math.sqrt(o['e'])) * F['qmin'] / F['mean'] if F['mean'] > 0 else 0.0
    t += row('Uniformidad de emision EU (%)', pct(eu), 'CV = %s, e = %s' % (fx(o['cv'], 3), shortest(o['e'])))
    if o['target'] is not None:
        m = eu - o['target']
        t += row('Uniformidad objetivo (%)', pct(o['target']),
                 'se cumple, margen ' + pct(m) if m >= 0 else 'no se cumple, faltan ' + pct(-m))
    if F['mean'] > 0:
        ha = f32((F['mean'] / o['k']) ** (1 / o['x']))
        hm, hn, dHl = laterales_fitted(n, o['Se'], o['D'], o['i'], L['fe'], F['mean'], ha)
        t += ('\nFormulas ajustadas de laterales (ha = %s m, presion del caudal medio;\n'
              'lateral alimentado por un extremo, L = n Se)\n' % fx(ha, 4))
        t += '                               laterales      exacto  diferencia\n'
        for label, fit, exact in (('hm, entrada (m)', hm, H0), ('hn, minima (m)', hn, hs[F['jmin']]),
                                  ('dHl (m)', dHl, H0 - hs[F['jmin']])):
            line = '  ' + label
            line += ' ' * max(0, 28 - len(line))
            for v in (fit, exact, fit - exact):
                line += '%12s' % fx(v, 3)
            t += line + '\n'
        if o['feed'] != 'extremo':
            t += '  (el exacto, con la alimentacion de arriba)\n'
    return t


def unreachable_line(o):
    """perfil's refusal when the boundary is not met."""
    what = {'media': 'el caudal medio pedido', 'entrada': 'la presion de entrada pedida',
            'final': 'la presion final pedida'}[o['boundary'][0]]
    return 'no se alcanza %s: las presiones se anulan antes del final del lateral' % what


def main(argv):
    what = argv[1]
    o = parse(argv[2:])
    L, H0, hs, qs, Qs = run(o)
    if not boundary_met(L, H0, hs, qs):
        sys.stderr.write('perfil: ' + unreachable_line(o) + '\n')
        sys.exit(1)
    if what == 'report':
        sys.stdout.write(report(o, L, H0, hs, qs))
    elif what == 'csv':
        for j in range(len(qs)):
            print(j + 1, repr(L['xs'][j]), repr(o['i'] * L['xs'][j]), repr(hs[j]), repr(qs[j]), repr(Qs[j]))
    else:
        raise SystemExit('usage: perfil_model.py report|csv ARGS...')


if __name__ == '__main__':
    main(sys.argv)
