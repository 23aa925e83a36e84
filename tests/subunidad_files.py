#!/usr/bin/env python3
"""subunidad's files, and the subunit assembled by hand from perfil.

- the per-lateral CSV (--tabla-laterales) and the per-emitter CSV
  (--emisores), in both conventions, read by Python's csv module: their
  headers, one row per lateral and per emitter, every value the independent
  model's (tests/tools/subunidad_model.py) to 1e-9 of it, relative;
- the hand assembly: each lateral run by perfil at the head the table gives
  for its outlet (--presion-entrada, every digit), its printed flow, least
  and greatest head and qvar the table's to perfil's digits, its emitters
  the subunit's to 1e-9; from perfil's emitters alone, the subunit's
  figures (total and mean flow, least and greatest head and where, qvar,
  CU, EU) to the report's digits; and a manifold carrying perfil's lateral
  flows, stepped back from the last outlet by the model's friction, giving
  every outlet's head and the inlet head to the report's digits;
- the SVG, parsed as XML: the manifold's polyline with a point for the
  inlet and each outlet, the map with one cell per emitter of every
  lateral, the minimum marked, the legend in metres, the Spanish labels;
- a file that cannot be written: status 3, one line, no report, nothing
  left behind; a design that meets nothing writes no file;
- under an emulator, the same bytes as the build machine's subunidad.

usage: subunidad_files.py SUBUNIDAD PERFIL [NATIVE_SUBUNIDAD]   (RIEGO_EMULATOR as for the others)
"""
import csv
import io
import math
import os
import sys
import tempfile
import xml.etree.ElementTree as ET

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, 'tools'))
import perfil_model as pm  # noqa: E402
import subunidad_model as model  # noqa: E402
from program_runs import emulator, fail, failures, run, same_as_native, unwritable_files  # noqa: E402

program, perfil = sys.argv[1], sys.argv[2]
native = sys.argv[3] if len(sys.argv) > 3 and os.path.exists(sys.argv[3]) else None


def read_csv(path, delimiter):
    raw = open(path, 'rb').read()
    if not raw.endswith(b'\r\n') or raw.count(b'\r\n') != raw.count(b'\n'):
        fail(f'{path}: lines do not all end in CR LF')
    table = list(csv.reader(io.StringIO(raw.decode('ascii'), newline=''), delimiter=delimiter))
    return table[0], [[float(c.replace(',', '.')) for c in row] for row in table[1:]]


def close(g, w):
    return abs(g - w) <= 1e-9 * max(1.0, abs(w))


def printed(report, label):
    """The value column of the report's row with this label."""
    for line in report.splitlines():
        if line.startswith('  ' + label) and len(line) >= 52:
            return line[40:52].strip()
    fail(f'no row {label!r}')
    return ''


def note(report, label):
    for line in report.splitlines():
        if line.startswith('  ' + label):
            return line[54:]
    return ''


SUBUNITS = [
    # the reference subunit
    ['--terciaria-salidas', '20', '--terciaria-separacion', '1', '--terciaria-primero', '0.5',
     '--terciaria-diametro', '40', '--terciaria-pendiente', '0.01', '--numero-emisores', '100', '--separacion', '0.5',
     '--primero', '0.5', '--diametro', '13.6', '--k', '0.6325', '--x', '0.5', '--caudal-medio', '2', '--cv', '0.05'],
    # a pair on a ridge, a telescoped falling manifold
    ['--terciaria-salidas', '7', '--terciaria-separacion', '2', '--terciaria-tramos', '32:6,25:4.5,20:3.5',
     '--terciaria-pendiente', '-0.01', '--numero-emisores', '30', '--separacion', '0.75', '--diametro', '16',
     '--k', '1.1', '--x', '0.52', '--pendiente', '-0.01', '--a-ambos-lados', '15:0.012', '--caudal-medio', '3',
     '--cv', '0.04', '--emisores-planta', '2'],
    # the inlet head given, rising, a microtube connection
    ['--terciaria-salidas', '5', '--terciaria-separacion', '3', '--terciaria-diametro', '20',
     '--terciaria-pendiente', '0.02', '--numero-emisores', '25', '--separacion', '1', '--diametro', '12',
     '--k', '0.9', '--x', '0.5', '--conexion', '3', '--fe', '0.4', '--pendiente', '0.01', '--presion-entrada', '11'],
]
LATERAL_OPTIONS = ('--separacion', '--primero', '--diametro', '--rugosidad', '--conexion', '--tamano', '--fe',
                   '--k', '--x', '--caudal-nominal', '--presion-nominal')


def lateral_args(args, side, o):
    """perfil's options for one side's lateral of the subunit."""
    out = []
    for k in range(0, len(args) - 1):
        if args[k] in LATERAL_OPTIONS:
            out += [args[k], args[k + 1]]
    n = o['n'] if side == 0 else o['n2']
    i = o['i'] if side == 0 or o['pair'][1] is None else o['pair'][1]
    return out + ['--numero-emisores', str(n), '--pendiente', repr(i)]


with tempfile.TemporaryDirectory() as work:
    for number, args in enumerate(SUBUNITS):
        o = model.parse(args)
        S = model.subunit(o, o['D'], o['sections'])
        H0, outlets = model.solve(S, o['boundary'])
        F = model.figures(outlets)
        paths = {s: os.path.join(work, f'{number}{s}') for s in ('_t.csv', '_e.csv', '_tc.csv', '_ec.csv', '.svg')}
        r = run(program, args + ['--tabla-laterales', paths['_t.csv'], '--emisores', paths['_e.csv'],
                                 '--svg', paths['.svg']])
        if r.returncode != 0:
            fail(f'{args}: status {r.returncode}: {r.stderr!r}')
            continue
        report = r.stdout.decode('ascii')
        r2 = run(program, args + ['--tabla-laterales=' + paths['_tc.csv'], '--emisores=' + paths['_ec.csv'],
                                  '--separador', ','])
        if r2.returncode != 0 or r2.stdout != r.stdout:
            fail(f'{args}: the comma CSV run differs')
        # The per-lateral table.
        head, table = read_csv(paths['_t.csv'], ';')
        head_c, table_c = read_csv(paths['_tc.csv'], ',')
        if head != ['salida', 'lado', 'h_entrada', 'caudal', 'h_min', 'h_max', 'qvar'] or head_c != head:
            fail(f'{args}: table header {head}')
        if table != table_c:
            fail(f'{args}: the two conventions of the table carry different numbers')
        want = [[j + 1, s + 1, h, Qs[0], min(hs), max(hs), 100.0 * (max(qs) - min(qs)) / max(qs)]
                for j, (h, sides) in enumerate(outlets) for s, (hs, qs, Qs) in enumerate(sides)]
        if len(table) != len(want):
            fail(f'{args}: {len(table)} lateral rows for {len(want)} laterals')
        for got_row, want_row in zip(table, want):
            if not all(close(g, w) for g, w in zip(got_row, want_row)):
                fail(f'{args}: lateral row {got_row} against the model {want_row}')
                break
        # The emitters.
        head, rows = read_csv(paths['_e.csv'], ';')
        _, rows_c = read_csv(paths['_ec.csv'], ',')
        if head != ['salida', 'lado', 'emisor', 'x', 'z', 'h', 'q', 'caudal_tramo'] or rows != rows_c:
            fail(f'{args}: emitter header {head}, or the conventions differ')
        em = model.emitters(outlets)
        if len(rows) != len(em):
            fail(f'{args}: {len(rows)} emitter rows for {len(em)} emitters')
        for row, (j, s, e, h, q, Q) in zip(rows, em):
            L = S['sides'][s]
            if not all(close(g, w) for g, w in zip(row, [j + 1, s + 1, e + 1, L['xs'][e], L['i'] * L['xs'][e], h, q, Q])):
                fail(f'{args}: emitter row {row}, model {(j, s, e, h, q, Q)}')
                break

        # By hand from perfil: each lateral at its outlet's head as the table gives it.
        text_rows = list(csv.reader(io.StringIO(open(paths['_tc.csv']).read(), newline=''), delimiter=','))[1:]
        hand = []  # per lateral: (outlet head, perfil's emitters)
        for cells in text_rows:
            j, s = int(cells[0]) - 1, int(cells[1]) - 1
            lat_csv = os.path.join(work, f'p{number}_{j}_{s}.csv')
            p = run(perfil, lateral_args(args, s, o) + ['--presion-entrada', cells[2], '--emisores', lat_csv,
                                                         '--separador', ','])
            if p.returncode != 0:
                fail(f'perfil at outlet {j + 1}: status {p.returncode} {p.stderr!r}')
                continue
            pr = p.stdout.decode('ascii')
            mine = [float(c) for c in cells[2:]]
            for label, value, digits in (('Caudal total (l/h)', mine[1], 3), ('Presion minima (m)', mine[2], 4),
                                         ('Presion maxima (m)', mine[3], 4),
                                         ('Variacion de caudal qvar (%)', mine[4], 3)):
                if printed(pr, label) != pm.fx(value, digits):
                    fail(f'outlet {j + 1} side {s + 1}: perfil prints {label} {printed(pr, label)}, '
                         f'the subunit {pm.fx(value, digits)}')
            _, prow = read_csv(lat_csv, ',')
            hand.append((j, s, float(cells[2]), prow))
            base = [r_ for r_ in rows if r_[0] == j + 1 and r_[1] == s + 1]
            if not all(close(a, b) for pa, ba in zip(prow, base) for a, b in zip(pa[1:], ba[3:])):
                fail(f'outlet {j + 1} side {s + 1}: perfil\'s emitters are not the subunit\'s')
        if len(hand) != len(table):
            fail(f'{args}: {len(hand)} laterals by hand for {len(table)} in the table')
        # The subunit's figures from perfil's emitters alone.
        hs = [row_[3] for _, _, _, prow in hand for row_ in prow]
        qs = [row_[4] for _, _, _, prow in hand for row_ in prow]
        where = [(j, s, int(row_[0])) for j, s, _, prow in hand for row_ in prow]
        HF = pm.figures(hs, qs)
        eu = (1 - 1.27 * o['cv'] / math.sqrt(o['e'])) * HF['qmin'] / HF['mean']
        for label, value in (('Caudal total (l/h)', pm.fx(HF['total'], 3)), ('Caudal medio (l/h)', pm.fx(HF['mean'], 4)),
                             ('Presion minima (m)', pm.fx(hs[HF['jmin']], 4)),
                             ('Presion maxima (m)', pm.fx(hs[HF['jmax']], 4)),
                             ('Caudal minimo (l/h)', pm.fx(HF['qmin'], 4)), ('Caudal maximo (l/h)', pm.fx(HF['qmax'], 4)),
                             ('Variacion de caudal qvar (%)', pm.fx(100 * HF['qvar'], 3)),
                             ('Coeficiente de Christiansen CU (%)', pm.fx(100 * HF['cu'], 3)),
                             ('Uniformidad de emision EU (%)', pm.fx(100 * eu, 3))):
            if printed(report, label) != value:
                fail(f'{args}: {label}: the report {printed(report, label)}, by hand from perfil {value}')
        j, s, e = where[HF['jmin']]
        if note(report, 'Presion minima (m)') != f'salida {j + 1}, lado {s + 1}, emisor {e}':
            fail(f'{args}: the minimum at {note(report, "Presion minima (m)")!r}, by hand at {(j + 1, s + 1, e)}')
        # A manifold carrying perfil's flows, from the last outlet's head back.
        flows = {}
        for j, s, _, prow in hand:
            flows[j] = flows.get(j, 0.0) + prow[0][5]
        heads = {j: h for j, s, h, _ in hand}
        h, Q = heads[len(S['xm']) - 1], 0.0
        for j in range(len(S['xm']) - 1, -1, -1):
            if j in heads and pm.fx(h, 4) != pm.fx(heads[j], 4):
                fail(f'{args}: outlet {j + 1}: the manifold by hand gives {pm.fx(h, 4)}, the table {pm.fx(heads[j], 4)}')
            h = heads[j]
            Q += flows[j]
            inner = S['xm'][j - 1] if j > 0 else 0.0
            h = h + model.manifold_loss(S['sections'], S['eps'], inner, S['xm'][j], Q) + S['im'] * (S['xm'][j] - inner)
        if printed(report, 'Presion a la entrada (m)') != pm.fx(h, 4):
            fail(f'{args}: the inlet head {printed(report, "Presion a la entrada (m)")}, by hand {pm.fx(h, 4)}')

        # The picture.
        SVG = '{http://www.w3.org/2000/svg}'
        root = ET.parse(paths['.svg']).getroot()
        ids = {e.get('id'): e for e in root.iter() if e.get('id')}
        line = ids.get('terciaria')
        if line is None or line.tag != SVG + 'polyline' or len(line.get('points').split(' ')) != len(S['xm']) + 1:
            fail(f'{paths[".svg"]}: no manifold polyline with the inlet and every outlet')
        cells = list(ids['mapa'].iter(SVG + 'rect')) if 'mapa' in ids else []
        if len(cells) != len(em):
            fail(f'{paths[".svg"]}: {len(cells)} cells in the map for {len(em)} emitters')
        if 'minimo' not in ids or 'leyenda' not in ids:
            fail(f'{paths[".svg"]}: no mark of the minimum or no legend')
        texts = ' '.join(''.join(e.itertext()) for e in root.iter(SVG + 'text'))
        for label in ('Distancia a lo largo de la terciaria (m)', 'Presi\u00f3n en la terciaria (m)',
                      'Presi\u00f3n de cada emisor (m)', 'Presi\u00f3n (m)', 'm\u00ednimo ' + pm.fx(F['hmin'], 4)):
            if label not in texts:
                fail(f'{paths[".svg"]}: the label {label!r} is missing')
        if native and emulator:
            same_as_native(native, 'subunidad', args, [(paths['_t.csv'], '--tabla-laterales'),
                                                      (paths['_e.csv'], '--emisores'), (paths['.svg'], '--svg')],
                           r.stdout)

    # Files that cannot be written, and a design that meets nothing.
    args = SUBUNITS[2]
    unwritable_files(program, 'subunidad', args, work, ('--svg', '--tabla-laterales'))
    keep = os.path.join(work, 'keep.csv')
    open(keep, 'w').write('as it was\n')
    design = ['--terciaria-salidas', '3', '--terciaria-separacion', '2', '--numero-emisores', '10', '--separacion', '1',
              '--k', '1', '--x', '0.5', '--caudal-medio', '4', '--cv', '0.1', '--disenar', '--uniformidad', '0.95',
              '--emisores', keep, '--svg', os.path.join(work, 'none.svg')]
    r = run(program, design)
    if r.returncode != 4 or open(keep).read() != 'as it was\n' or os.path.exists(os.path.join(work, 'none.svg')):
        fail(f'a design that meets nothing: status {r.returncode}, or it wrote a file')

print(f'{len(SUBUNITS)} subunits, {len(failures)} failures')
sys.exit(1 if failures else 0)
