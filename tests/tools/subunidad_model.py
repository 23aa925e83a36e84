#!/usr/bin/env python3
"""A model of a drip subunit (a manifold and its laterals), kept apart from
the C++, written from the model subunidad's manual page states.

Every lateral is perfil's (tests/tools/perfil_model.py: the backstep with
its friction, fe and emitter law), fed at its end by the manifold's head at
its outlet and solved for it by the secant method with a bisection guard.
The manifold is backstepped from its last outlet: H_(j-1) = H_j +
J(Q_j) (x_j - x_(j-1)) + im (x_j - x_(j-1)), each part of a stretch by its
section's diameter, Q_j the flow of the laterals of outlets j..M at their
own heads. The boundary (the mean emitter flow or the inlet head) is
solved by the secant method on the last outlet's head, bisection-guarded.

    subunidad_model.py report ARGS...   the report subunidad must print
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import perfil_model as pm  # noqa: E402


def root(fn, x0, x1, target, tol):
    """fn increasing: x with |fn(x) - target| <= tol, by secant steps kept
    inside the bracket once there is one, else bisection. A trial whose
    heads run away to an overflow (fn infinite or NaN) is one too high."""
    def shifted(x):
        v = fn(x) - target
        return v if math.isfinite(v) else math.inf
    f0, f1 = shifted(x0), shifted(x1)
    lo = hi = None
    for x, f in ((x0, f0), (x1, f1)):
        if f <= 0 and (lo is None or x > lo[0]):
            lo = (x, f)
        if f >= 0 and (hi is None or x < hi[0]):
            hi = (x, f)
    for _ in range(300):
        if abs(f1) <= tol:
            return x1
        if math.isinf(f1) or math.isinf(f0):
            nxt = 0.5 * (lo[0] + hi[0]) if lo is not None and hi is not None else x1 - 1.0
        else:
            nxt = x1 - f1 * (x1 - x0) / (f1 - f0) if f1 != f0 else x1 + 1.0
        if lo is not None and hi is not None and not (lo[0] < nxt < hi[0]):
            nxt = 0.5 * (lo[0] + hi[0])
            if nxt in (lo[0], hi[0]):
                return lo[0] if abs(lo[1]) < abs(hi[1]) else hi[0]
        x0, f0 = x1, f1
        x1 = nxt
        f1 = shifted(x1)
        if f1 <= 0 and (lo is None or x1 > lo[0]):
            lo = (x1, f1)
        if f1 >= 0 and (hi is None or x1 < hi[0]):
            hi = (x1, f1)
    return x1


def lateral(o, D, n, i):
    if o['type'] == 2:
        fe = pm.f32(0.23)
    elif o['type'] == 3:
        fe = pm.f32(o['fe'])
    else:
        raise SystemExit('model: connection type 1 not modelled')
    s0 = o['Se'] if o['s0'] is None else o['s0']
    return dict(D=D, eps=o['eps'], fe=fe, i=i, k=o['k'], x=o['x'], a=0.0,
                xs=[s0 + j * o['Se'] for j in range(n)])


def lateral_at(L, H):
    """The lateral fed at H: (heads, flows, stretch flows)."""
    xs = L['xs']
    top = H - L['i'] * xs[-1]
    he = root(lambda he: pm.branch_from_end(xs, 0.0, he, L)[0], top, top - 0.5, H, 1e-12)
    _, hs, qs, Qs = pm.branch_from_end(xs, 0.0, he, L)
    return hs, qs, Qs


def manifold_loss(sections, eps, x_from, x_to, Q):
    """Friction from x_from to x_to, each part by its section; the last
    section reaches as far as the manifold goes."""
    loss, start = 0.0, 0.0
    for k, (D, length) in enumerate(sections):
        end = math.inf if k == len(sections) - 1 else start + length
        lo, hi = max(x_from, start), min(x_to, end)
        if hi > lo:
            loss += pm.unit_loss(Q, D, eps) * (hi - lo)
        start = end
    return loss


def march(S, h_last):
    """Backstep the manifold from its last outlet's head: the inlet head,
    and per outlet (head, [per side (hs, qs, Qs)])."""
    xm = S['xm']
    outlets = [None] * len(xm)
    h, Q = h_last, 0.0
    for j in range(len(xm) - 1, -1, -1):
        sides = [lateral_at(L, h) for L in S['sides']]
        outlets[j] = (h, sides)
        Q += sum(sd[2][0] for sd in sides)
        inner = xm[j - 1] if j > 0 else 0.0
        h = h + manifold_loss(S['sections'], S['eps'], inner, xm[j], Q) + S['im'] * (xm[j] - inner)
    return h, outlets


def solve(S, boundary):
    kind, value = boundary
    xm = S['xm']
    n = len(xm) * sum(len(L['xs']) for L in S['sides'])
    box = {}

    def inlet(h):
        box['H0'], box['outlets'] = march(S, h)
        return box['H0']

    def mean(h):
        inlet(h)
        return sum(sd[2][0] for _, sides in box['outlets'] for sd in sides) / n

    if kind == 'entrada':
        top = value - S['im'] * xm[-1]
        h = root(inlet, top, top - 0.5, value, 1e-11)
    else:
        L0 = S['sides'][0]
        ha = (value / L0['k']) ** (1.0 / L0['x'])
        h = root(mean, ha, ha - 0.2, value, 1e-12 * value)
    inlet(h)
    return box['H0'], box['outlets']


def unreachable_line(S, boundary, H0, outlets):
    """subunidad's refusal when the solve did not meet its boundary, or
    None: the first lateral (outlet by outlet, side by side) that perfil's
    check refuses for its outlet's head (the heads vanish before its end),
    else the subunit's own boundary, its mean flow to 1e-10 of it or its
    inlet head to 1e-9 m."""
    for j, (h, sides) in enumerate(outlets):
        for side, (L, (hs, qs, _)) in enumerate(zip(S['sides'], sides)):
            if not pm.boundary_met(dict(L, boundary=('entrada', h)), h, hs, qs):
                return ('no se alcanza la presion de la salida %d, lado %d: '
                        'las presiones se anulan antes del final del lateral' % (j + 1, side + 1))
    kind, value = boundary
    if kind == 'entrada':
        met = abs(H0 - value) <= 1e-9
    else:
        qs = [q for _, sides in outlets for sd in sides for q in sd[1]]
        met = abs(sum(qs) / len(qs) - value) <= 1e-10 * value
    if met:
        return None
    return 'no se alcanza %s en la subunidad' % (
        'el caudal medio pedido' if kind == 'media' else 'la presion de entrada pedida')


def parse(argv):
    """The manifold's options here; the laterals' and the rest by perfil's model."""
    m = dict(s0m=None, sections=None, im=0.0, eps_m=0.002, pair=None, design=False, catalogue=None,
             max_sections=3)
    rest = []
    k = 0
    num = (lambda v: float(v.replace(',', '.')))
    while k < len(argv):
        a = argv[k]
        if a == '--disenar':
            m['design'] = True
            k += 1
            continue
        name, value = (a.split('=', 1) if '=' in a else (a, argv[k + 1] if k + 1 < len(argv) else None))
        k += 1 if '=' in a else 2
        if name == '--terciaria-salidas': m['M'] = int(value)
        elif name == '--terciaria-separacion': m['Sm'] = num(value)
        elif name == '--terciaria-primero': m['s0m'] = num(value)
        elif name == '--terciaria-diametro': m['sections'] = [(num(value), 0.0)]
        elif name == '--terciaria-tramos':
            m['sections'] = [tuple(float(p) for p in part.split(':')) for part in value.split(',')]
        elif name == '--terciaria-pendiente': m['im'] = num(value)
        elif name == '--terciaria-rugosidad': m['eps_m'] = num(value)
        elif name == '--a-ambos-lados':
            parts = value.split(':')
            m['pair'] = (num(parts[0]), num(parts[1]) if len(parts) > 1 else None)
        elif name == '--catalogo': m['catalogue'] = value
        elif name == '--tramos-max': m['max_sections'] = int(value)
        elif name == '--tabla-laterales': m['table'] = value
        else:
            rest += [name, value]
    o = pm.parse(rest)
    o.update(m)
    if m['pair']:
        qt = m['pair'][0] / o['Se']
        near = round(qt)
        o['n2'] = near if abs(qt - near) <= abs(qt) * 2.0 ** -21 else int(qt)
    return o


def subunit(o, D, sections):
    s0m = o['Sm'] if o['s0m'] is None else o['s0m']
    sides = [lateral(o, D, o['n'], o['i'])]
    if o['pair']:
        i2 = o['i'] if o['pair'][1] is None else o['pair'][1]
        sides.append(lateral(o, D, o['n2'], i2))
    return dict(xm=[s0m + j * o['Sm'] for j in range(o['M'])], sections=sections, eps=o['eps_m'],
                im=o['im'], sides=sides)


def emitters(outlets):
    """Every emitter in the program's order: outlet, side, emitter."""
    return [(j, s, e, hs[e], qs[e], Qs[e]) for j, (_, sides) in enumerate(outlets)
            for s, (hs, qs, Qs) in enumerate(sides) for e in range(len(hs))]


def figures(outlets):
    em = emitters(outlets)
    hs = [e[3] for e in em]
    qs = [e[4] for e in em]
    F = pm.figures(hs, qs)
    F['min_at'], F['max_at'] = em[F['jmin']][:3], em[F['jmax']][:3]
    F['hmin'], F['hmax'] = hs[F['jmin']], hs[F['jmax']]
    heads = [h for h, _ in outlets]
    F['manifold_spread'] = max(heads) - min(heads)
    widest, at = -1.0, (0, 0)
    for j, (_, sides) in enumerate(outlets):
        for s, (lh, _, _) in enumerate(sides):
            if max(lh) - min(lh) > widest:
                widest, at = max(lh) - min(lh), (j, s)
    F['lateral_spread'], F['widest'] = widest, at
    return F


def eu_of(o, F):
    return (1 - 1.27 * o['cv'] / math.sqrt(o['e'])) * F['qmin'] / F['mean'] if F['mean'] > 0 else 0.0


def section_lengths(S):
    total = S['xm'][-1]
    out, start = [], 0.0
    for k, (D, length) in enumerate(S['sections']):
        end = total if k == len(S['sections']) - 1 else min(total, start + length)
        out.append(max(0.0, end - min(start, total)))
        start += length
    return out


def volume(D, length):
    return math.pi / 4.0 * (D / 1000.0) ** 2 * length


def report(o, S, H0, outlets, pipes):
    """pipes: dict(lateral_name, names (per section), priced, cost)."""
    F = figures(outlets)
    row, fx = pm.row, pm.fx
    pct = lambda v: fx(100.0 * v, 3)
    L0 = S['sides'][0]
    t = 'SUBUNIDAD DE RIEGO: TERCIARIA Y LATERALES, EMISOR A EMISOR\n\nTerciaria\n'
    t += row('Numero de salidas', str(len(S['xm'])))
    t += row('Separacion entre salidas (m)', fx(o['Sm'], 4))
    t += row('Entrada a la primera salida (m)', fx(S['xm'][0], 4))
    t += row('Rugosidad (mm)', fx(S['eps'], 4))
    t += row('Pendiente (m/m)', fx(S['im'], 4))
    t += '\nLaterales\n'
    pair = len(S['sides']) == 2
    t += row('Laterales por salida', str(len(S['sides'])), 'uno a cada lado' if pair else '')
    t += row('Numero de emisores', str(len(L0['xs'])))
    if pair:
        t += row('Numero de emisores, segundo lado', str(len(S['sides'][1]['xs'])))
    t += row('Separacion entre emisores (m)', fx(o['Se'], 4))
    t += row('Entrada al primer emisor (m)', fx(L0['xs'][0], 4))
    t += row('Rugosidad (mm)', fx(o['eps'], 4))
    t += row('Pendiente (m/m)', fx(L0['i'], 4))
    if pair:
        t += row('Pendiente, segundo lado (m/m)', fx(S['sides'][1]['i'], 4))
    t += row('Tipo de conexion', str(o['type']))
    t += row('Longitud equivalente fe (m)', fx(L0['fe'], 4))
    t += row('Emisor q = k h^x: k', fx(o['k'], 4))
    t += row('Emisor q = k h^x: x', fx(o['x'], 4))
    kind, value = o['boundary']
    t += '\nCondicion\n'
    t += row('Caudal medio (l/h)' if kind == 'media' else 'Presion a la entrada (m)', fx(value, 4))
    t += '\nResultados\n'
    t += row('Presion a la entrada (m)', fx(H0, 4))
    t += row('Caudal total (l/h)', fx(F['total'], 3))
    t += row('Caudal medio (l/h)', fx(F['mean'], 4))
    t += row('Numero de emisores', str(len(emitters(outlets))))
    where = lambda p: 'salida %d, lado %d, emisor %d' % (p[0] + 1, p[1] + 1, p[2] + 1)
    t += row('Presion minima (m)', fx(F['hmin'], 4), where(F['min_at']))
    t += row('Presion maxima (m)', fx(F['hmax'], 4), where(F['max_at']))
    t += row('Caudal minimo (l/h)', fx(F['qmin'], 4))
    t += row('Caudal maximo (l/h)', fx(F['qmax'], 4))
    t += row('Emisores sin presion (h <= 0)', str(F['dry']))
    t += row('Variacion de caudal qvar (%)', pct(F['qvar']))
    t += row('Coeficiente de Christiansen CU (%)', pct(F['cu']))
    eu = eu_of(o, F)
    t += row('Uniformidad de emision EU (%)', pct(eu), 'CV = %s, e = %s' % (fx(o['cv'], 3), pm.shortest(o['e'])))
    if o['target'] is not None:
        mg = eu - o['target']
        t += row('Uniformidad objetivo (%)', pct(o['target']),
                 'se cumple, margen ' + pct(mg) if mg >= 0 else 'no se cumple, faltan ' + pct(-mg))
    spread = F['hmax'] - F['hmin']
    share = (lambda part: pct(part / spread) + ' %') if spread > 0 else (lambda part: '')
    t += row('Variacion de presion (m)', fx(spread, 4))
    t += row('  en la terciaria, entre salidas (m)', fx(F['manifold_spread'], 4), share(F['manifold_spread']))
    j, s = F['widest']
    t += row('  en un lateral, la mayor (m)', fx(F['lateral_spread'], 4),
             share(F['lateral_spread']) + (', ' if spread > 0 else '') + 'salida %d, lado %d' % (j + 1, s + 1))
    t += '\nPresion en cada salida\n'
    t += '  salida       x (m) presion (m)  caudal (l/h)\n'
    for j, (h, sides) in enumerate(outlets):
        t += '  %6d%12s%12s%14s\n' % (j + 1, fx(S['xm'][j], 4), fx(h, 4), fx(sum(sd[2][0] for sd in sides), 3))
    t += pipes_block(o, S, pipes)
    return t


def pipes_block(o, S, pipes):
    row, fx = pm.row, pm.fx
    L0 = S['sides'][0]
    t = '\nTuberias (diametros interiores)\n'
    named = lambda name: 'nominal ' + name if name else ''
    t += row('Laterales: diametro (mm)', fx(L0['D'], 4), named(pipes.get('lateral_name', '')))
    laid = sum(L['xs'][-1] for L in S['sides'])
    t += row('Laterales: longitud total (m)', fx(laid * len(S['xm']), 4))
    lengths = section_lengths(S)
    names = pipes.get('names', [''] * 3)
    for k, (D, _) in enumerate(S['sections']):
        label = 'Terciaria' if len(S['sections']) == 1 else 'Terciaria, tramo %d' % (k + 1)
        t += row(label + ': diametro (mm)', fx(D, 4), named(names[k]))
        t += row(label + ': longitud (m)', fx(lengths[k], 4))
    if pipes.get('priced'):
        t += row('Coste (precios del catalogo)', fx(pipes['cost'], 2))
    else:
        cost = pipes.get('cost')
        if cost is None:
            cost = sum(volume(L['D'], L['xs'][-1]) * len(S['xm']) for L in S['sides'])
            cost += sum(volume(D, lengths[k]) for k, (D, _) in enumerate(S['sections']))
        t += row('Volumen interior de tuberia (m3)', fx(cost, 4))
    return t


# The design, by exhaustive search: every choice solved exactly.
def read_catalogue(path):
    pipes = []
    first = True
    for line in open(path, encoding='utf-8').read().split('\n'):
        line = line.rstrip('\r')
        if not line or line.startswith('#'):
            continue
        fields = [f.strip() for f in line.split(';' if ';' in line else ',')]
        try:
            D = float(fields[1].replace(',', '.'))
        except ValueError:
            if first:
                first = False
                continue
            raise
        first = False
        price = float(fields[2].replace(',', '.')) if len(fields) == 3 else None
        pipes.append((fields[0], D, price))
    return pipes


BUILTIN = [('12', 10.2), ('16', 13.6), ('20', 17.0), ('25', 21.2), ('32', 27.2), ('40', 34.0), ('50', 42.6),
           ('63', 53.6), ('75', 64.0), ('90', 76.8)]


def choices(o, pipes):
    """(cost, lateral index, sections [(pipe index, end x)]) in the order of
    cost; ties in the order the choices are listed (lateral by diameter,
    then the manifold's list)."""
    M = o['M']
    s0m = o['Sm'] if o['s0m'] is None else o['s0m']
    xm = [s0m + j * o['Sm'] for j in range(M)]
    order = sorted(range(len(pipes)), key=lambda k: (pipes[k][1], k))
    kept = []
    for k in order:
        if not kept or pipes[kept[-1]][1] != pipes[k][1]:
            kept.append(k)
    step = max(1, -(-(M - 1) // 40))
    ends = list(range(step, M, step))
    priced = pipes[0][2] is not None

    def cost(k, length):
        return pipes[k][2] * length if priced else volume(pipes[k][1], length)

    manifolds = []
    for ia, a in enumerate(kept):
        manifolds.append([a])
        if o['max_sections'] < 2:
            continue
        for ib in range(ia):
            b = kept[ib]
            manifolds += [[a, (b, e1)] for e1 in ends]
            if o['max_sections'] < 3:
                continue
            for ic in range(ib):
                c = kept[ic]
                manifolds += [[a, (b, e1), (c, e2)] for x, e1 in enumerate(ends) for e2 in ends[x + 1:]]

    def sections_of(mf):
        # (pipe, length): each section ends at its outlet, the last at the last outlet
        bounds = [xm[e - 1] for _, e in mf[1:]] + [xm[-1]]
        idx = [mf[0]] + [p for p, _ in mf[1:]]
        out, start = [], 0.0
        for p, end in zip(idx, bounds):
            out.append((p, end - start))
            start = end
        return out

    out = []
    for li, l in enumerate(kept):
        laid = o['n'] and (o['s0'] if o['s0'] is not None else o['Se']) + (o['n'] - 1) * o['Se']
        if o['pair']:
            s0 = o['s0'] if o['s0'] is not None else o['Se']
            laid += s0 + (o['n2'] - 1) * o['Se']
        lat_cost = cost(l, laid * M)
        for mi, mf in enumerate(manifolds):
            secs = sections_of(mf)
            out.append((lat_cost + sum(cost(p, length) for p, length in secs), li, mi, l, secs))
    out.sort(key=lambda c: (c[0], c[1], c[2]))
    return out, priced


def design(o, pipes):
    """The cheapest choice that meets the target, or (None, the best)."""
    best = None
    for cost, _, _, l, secs in choices(o, pipes)[0]:
        S = subunit(o, pipes[l][1], [(pipes[p][1], length) for p, length in secs])
        H0, outlets = solve(S, o['boundary'])
        eu = eu_of(o, figures(outlets))
        result = (cost, l, secs, S, H0, outlets, eu)
        if eu >= o['target']:
            return result, None
        if best is None or eu > best[6]:
            best = result
    return None, best


def design_report(o, pipes, result):
    cost, l, secs, S, H0, outlets, eu = result
    priced = pipes[0][2] is not None
    return report(o, S, H0, outlets, dict(lateral_name=pipes[l][0], names=[pipes[p][0] for p, _ in secs] + [''] * 3,
                                          priced=priced, cost=cost))


def shortfall(o, pipes, best):
    cost, l, secs, S, H0, outlets, eu = best
    row, fx = pm.row, pm.fx
    pct = lambda v: fx(100.0 * v, 3)
    t = 'DISENO DE LA SUBUNIDAD: NINGUNA ELECCION DEL CATALOGO CUMPLE\n\n'
    t += row('Uniformidad objetivo (%)', pct(o['target']))
    t += row('La mejor alcanzada, EU (%)', pct(eu), 'faltan ' + pct(o['target'] - eu))
    t += '\nCon estos tubos, que no la cumplen (no es un diseno)\n'
    t += pipes_block(o, S, dict(lateral_name=pipes[l][0], names=[pipes[p][0] for p, _ in secs] + [''] * 3,
                                priced=pipes[0][2] is not None, cost=cost))
    return t


def run(argv):
    """(stdout, status) of subunidad for these arguments (a computed case);
    for a boundary not met, (its refusal's line, 1), with nothing on stdout."""
    o = parse(argv)
    if o['design']:
        pipes = read_catalogue(o['catalogue']) if o['catalogue'] else [(n, D, None) for n, D in BUILTIN]
        result, best = design(o, pipes)
        if result is None:
            return shortfall(o, pipes, best), 4
        return design_report(o, pipes, result), 0
    S = subunit(o, o['D'], o['sections'])
    H0, outlets = solve(S, o['boundary'])
    refusal = unreachable_line(S, o['boundary'], H0, outlets)
    if refusal is not None:
        return refusal, 1
    return report(o, S, H0, outlets, {}), 0


if __name__ == '__main__':
    if sys.argv[1] != 'report':
        raise SystemExit('usage: subunidad_model.py report ARGS...')
    text, status = run(sys.argv[2:])
    if status == 1:
        sys.stderr.write('subunidad: ' + text + '\n')
    else:
        sys.stdout.write(text)
    sys.exit(status)
