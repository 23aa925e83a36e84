#!/usr/bin/env python3
"""perfil's files: the per-emitter CSV and the SVG picture.

- the CSV, in both conventions, read by Python's csv module: its header,
  one row per emitter, every value the independent model's to 1e-9 of it
  (relative), and the same numbers in the two conventions;
- the SVG, parsed as XML: the head and flow polylines with one point per
  emitter, the ground line, the minimum marked, the Spanish labels with
  their units;
- a file that cannot be written: status 3, one line, no report, nothing
  left behind, and a file already there kept as it was;
- a boundary the heads cannot reach: status 1, one line, nothing written;
- under an emulator, the same bytes as the build machine's perfil, when
  that one is given.

usage: perfil_files.py PERFIL [NATIVE_PERFIL]   (RIEGO_EMULATOR as for the others)
"""
import csv
import io
import os
import sys
import tempfile
import xml.etree.ElementTree as ET

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, 'tools'))
import perfil_model as model  # noqa: E402
from program_runs import emulator, fail, failures, run, same_as_native, unwritable_files  # noqa: E402

program = sys.argv[1]
native = sys.argv[2] if len(sys.argv) > 2 and os.path.exists(sys.argv[2]) else None


LATERALS = [
    ['--numero-emisores', '100', '--separacion', '1', '--diametro', '13.6', '--k', '1.265', '--x', '0.5',
     '--caudal-medio', '4'],
    ['--numero-emisores', '30', '--separacion', '2', '--diametro', '10.2', '--k', '1.1', '--x', '0.52',
     '--pendiente', '-0.012', '--alimentacion', '21', '--caudal-medio', '3.5'],
    ['--numero-emisores', '40', '--separacion', '1', '--diametro', '13.6', '--k', '1.265', '--x', '0.5',
     '--pendiente', '0.05', '--presion-entrada', '1.2'],
]
SVG = '{http://www.w3.org/2000/svg}'

with tempfile.TemporaryDirectory() as work:
    for number, args in enumerate(LATERALS):
        semi, comma, svg = (os.path.join(work, f'{number}{s}') for s in ('_pc.csv', '_c.csv', '.svg'))
        r = run(program, args + ['--emisores', semi, '--svg', svg])
        if r.returncode != 0:
            fail(f'{args}: status {r.returncode}: {r.stderr!r}')
            continue
        r2 = run(program, args + ['--emisores=' + comma, '--separador', ','])
        if r2.returncode != 0 or r2.stdout != r.stdout:
            fail(f'{args}: the comma CSV run differs: {r2.returncode} {r2.stderr!r}')
        rows = {}
        for path, delimiter, mark in ((semi, ';', ','), (comma, ',', '.')):
            raw = open(path, 'rb').read()
            if not raw.endswith(b'\r\n') or raw.count(b'\r\n') != raw.count(b'\n'):
                fail(f'{path}: lines do not all end in CR LF')
            table = list(csv.reader(io.StringIO(raw.decode('ascii'), newline=''), delimiter=delimiter))
            if table[0] != ['emisor', 'x', 'z', 'h', 'q', 'caudal_tramo']:
                fail(f'{path}: header {table[0]}')
            if mark == '.' and any(',' in cell for row in table[1:] for cell in row[1:]):
                fail(f'{path}: a decimal comma in the point convention')
            rows[delimiter] = [[float(c.replace(',', '.')) for c in row] for row in table[1:]]
        if rows[';'] != rows[',']:
            fail(f'{args}: the two conventions carry different numbers')
        o = model.parse(args)
        L, H0, hs, qs, Qs = model.run(o)
        got = rows[';']
        if len(got) != len(hs):
            fail(f'{args}: {len(got)} rows for {len(hs)} emitters')
            continue
        for j, row in enumerate(got):
            want = [j + 1, L['xs'][j], o['i'] * L['xs'][j], hs[j], qs[j], Qs[j]]
            for name, g, w in zip(['emisor', 'x', 'z', 'h', 'q', 'caudal_tramo'], row, want):
                if abs(g - w) > 1e-9 * max(1.0, abs(w)):
                    fail(f'{args}: emitter {j + 1} {name} {g!r}, model {w!r}')
                    break
        # The picture.
        root = ET.parse(svg).getroot()
        if root.tag != SVG + 'svg':
            fail(f'{svg}: root {root.tag}')
        lines = {e.get('id'): e for e in root.iter() if e.get('id')}
        for id_ in ('presion', 'caudal'):
            e = lines.get(id_)
            if e is None or e.tag != SVG + 'polyline':
                fail(f'{svg}: no polyline {id_}')
                continue
            points = e.get('points').split(' ')
            if len(points) != len(hs):
                fail(f'{svg}: {id_} has {len(points)} points for {len(hs)} emitters')
            xs = [float(p.split(',')[0]) for p in points]
            if xs != sorted(xs):
                fail(f'{svg}: {id_} not in the order of the distances')
        if lines.get('terreno') is None or lines.get('minimo') is None:
            fail(f'{svg}: no ground line or no mark of the minimum')
        texts = ' '.join(''.join(e.itertext()) for e in root.iter(SVG + 'text'))
        jmin = model.figures(hs, qs)['jmin']
        for label in ('Distancia desde x = 0 (m)', 'Presi\u00f3n y cota del terreno (m)',
                      'Caudal del emisor (l/h)', 'Terreno (m)', 'm\u00ednimo', f'(emisor {jmin + 1})'):
            if label not in texts:
                fail(f'{svg}: the label {label!r} is missing')
        if native and emulator:
            same_as_native(native, 'perfil', args, [(semi, '--emisores'), (svg, '--svg')], r.stdout)

    # A file that cannot be written: a folder that is not there, and a
    # path that is a folder.
    args = LATERALS[0]
    unwritable_files(program, 'perfil', args, work, ('--svg', '--emisores'))
    # A refused option leaves an existing file as it was.
    keep = os.path.join(work, 'keep.csv')
    open(keep, 'w').write('as it was\n')
    r = run(program, args + ['--emisores', keep, '--cv', '2'])
    if r.returncode != 1 or open(keep).read() != 'as it was\n':
        fail(f'a refused option touched {keep}: status {r.returncode}')

    # A boundary the heads cannot reach (they vanish before the far end):
    # status 1, the one line, no report, no new file, the old one kept.
    vanishing = ['--numero-emisores', '1000', '--separacion', '0.3', '--diametro', '13.6', '--k', '1.1',
                 '--x', '0.55', '--presion-entrada', '0.5']
    fresh = os.path.join(work, 'fresh.svg')
    before = sorted(os.listdir(work))
    r = run(program, vanishing + ['--emisores', keep, '--svg', fresh])
    err = r.stderr.decode('latin-1')
    if (r.returncode != 1 or r.stdout or err.count('\n') != 1
            or not err.startswith('perfil: no se alcanza la presion de entrada pedida: ')):
        fail(f'an unreachable inlet head: status {r.returncode}, stdout {len(r.stdout)} bytes, stderr {err!r}')
    if sorted(os.listdir(work)) != before or open(keep).read() != 'as it was\n':
        fail('an unreachable inlet head wrote a file')

print(f'{len(LATERALS)} laterals, {len(failures)} failures')
sys.exit(1 if failures else 0)
