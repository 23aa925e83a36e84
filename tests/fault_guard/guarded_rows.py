#!/usr/bin/env python3
"""Rows computed one after the other, each guarded (guarded_rows.cpp): a
fault in a middle row gives that row the words of the fault's report, and
every other row, before and after it, the bits that the independent model
of the arithmetic gives (tests/tools/x87_model.py), which are those of a
fresh program: each row run alone gives the same line. Unguarded
(--sin-guarda), a fault ends the program with its report and status 2,
after the rows done before it.

usage: guarded_rows.py GUARDED_ROWS   (RIEGO_EMULATOR as for the others)
"""
import os
import struct
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'tools'))
import x87_model as m  # noqa: E402

program = sys.argv[1]
emulator = os.environ.get('RIEGO_EMULATOR')

DIVISION = 'division por cero'
INVALID = 'operacion no valida (raiz, logaritmo o potencia de un valor fuera de dominio)'
OVERFLOW = 'desbordamiento'
COUNT = 'conversion a entero fuera de rango'


def bits(name, x):
    return '%s=0x%08X' % (name, struct.unpack('<I', struct.pack('<f', float(x)))[0])


def pipe(q, di, L):
    """Case 1 of tuberias: Re, f, J, H and v, the friction factor over the wide interval."""
    q, di, L = m.f(q), m.f(di), m.f(L)
    ext, store, f = m.ext, m.store, m.f
    Re = m.reynolds(q, di)
    fr = m.friction_factor(di, m.WIDE[0], m.WIDE[1], q, m.TOLERANCE, m.Report())
    J = store(ext(ext(ext(ext(q * q) * fr) * f(6.37)) / m.power(di, f(5.0))))
    H = store(ext(J * L))
    v = store(ext(ext(q * f(1.111)) / ext(ext(f(3.1416) * di) * di)))
    return ' '.join([bits('Re', Re), bits('f', fr), bits('J', J), bits('H', H), bits('v', v)])


def emitters(L, Se):
    n = m.whole_count(m.ext(m.f(L) / m.f(Se)))
    return 'n=%d %s' % (n, bits('F', m.christiansen_factor(n)))


def error(words):
    return 'error: ' + words


# A fault of each kind among plain rows, on each route the build takes:
# Re = 0 divides 2.51 y by zero in the friction search; a negative flow
# takes the logarithm of a negative number there; L < Se gives no emitter,
# and F divides by zero; 10^10 emitters are beyond the count's range (a
# test, not the hardware); J of 10^30 l/h overflows the float it is stored in.
first = ('perdida 1000 16 100', pipe(1000, 16, 100))
ROWS = [
    first,
    ('perdida 0 16 100', error(DIVISION)),
    first,
    ('perdida -1000 16 100', error(INVALID)),
    ('emisores 90 0.3', emitters(90, 0.3)),
    ('emisores 0.2 0.3', error(DIVISION)),
    ('perdida 2000 20 50', pipe(2000, 20, 50)),
    ('emisores 1e10 1', error(COUNT)),
    ('emisores 100 0.3', emitters(100, 0.3)),
    ('perdida 1e30 16 100', error(OVERFLOW)),
    first,
]
failures = []


def run(rows, *args):
    command = ([emulator] if emulator else []) + [program, *args]
    text = ''.join(row + '\n' for row in rows)
    return subprocess.run(command, input=text.encode(), capture_output=True)


def check(what, result, stdout, status, stderr=''):
    got = (result.stdout.decode(errors='replace'), result.returncode, result.stderr.decode(errors='replace'))
    if got != (stdout, status, stderr):
        failures.append(what)
        print('FAIL: %s\n  expected %r\n  got      %r' % (what, (stdout, status, stderr), got))


lines = ''.join(line + '\n' for _, line in ROWS)
check('the rows in one run', run([row for row, _ in ROWS]), lines, 1)
for row, line in ROWS:
    check('%s alone' % row, run([row]), line + '\n', 1 if line.startswith('error: ') else 0)

plain = [(row, line) for row, line in ROWS if not line.startswith('error: ')]
check('the plain rows unguarded', run([row for row, _ in plain], '--sin-guarda'),
      ''.join(line + '\n' for _, line in plain), 0)
for row, line in ROWS:
    if line.startswith('error: '):
        check('%s unguarded' % row, run([first[0], row, first[0]], '--sin-guarda'), first[1] + '\n', 2,
              'filas: fallo aritmetico: %s\n' % line[len('error: '):])

print('%d failures' % len(failures))
sys.exit(1 if failures else 0)
