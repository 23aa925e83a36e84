#!/usr/bin/env python3
"""Writes the tuberias transcripts (tests/transcripts/tuberias/) from the
dialogue texts (screens.py) and the independent model of the calculations
(pipe_model.py); the program itself is never run here. Needs mpmath.

    python3 tests/tools/tuberias/write_transcripts.py
"""
import os
from screens import *
D = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'transcripts', 'tuberias')
os.makedirs(D, exist_ok=True)
def case(name, typed, lines, status=0, err=None):
    open(f'{D}/{name}.in','w').write(''.join(t+'\n' for t in typed))
    open(f'{D}/{name}.out','w').write(text(lines))
    open(f'{D}/{name}.status','w').write(f'{status}\n')
    if err: open(f'{D}/{name}.err','w').write(err+'\n')
def blanks(r): return [''] * len(r['events'])
DIV = 'tuberias: fallo aritmetico: division por cero'
INV = 'tuberias: fallo aritmetico: operacion no valida (raiz, logaritmo o potencia de un valor fuera de dominio)'

case('exit', ['3'], menu() + STOP)
case('other_choices', ['0', '4', '-1', '3'], menu()*4 + STOP)
case('menu_letter', ['x'], menu(), 1, 'tuberias: entrada no valida: "x" no es un numero entero valido')
case('menu_decimal', ['2.5'], menu(), 1, 'tuberias: entrada no valida: "2.5" no es un numero entero valido')
case('end_of_input', ['1', '1000 16'], menu() + heading(1) + [PROMPT1], 1, 'tuberias: fin de la entrada de datos')

s, r = run1(1000, 16, 100); case('case1_16mm', ['1', '1000 16 100', '3'], menu() + s + menu() + STOP)
s, r = run1(100, 12, 100); case('case1_12mm', ['1', '100 12 100', '3'], menu() + s + menu() + STOP)
s1, r1 = run1('3.6', 10, 100); s2, r2 = run1('3.8', 10, 100)
assert len(r1['events']) == 2 and len(r2['events']) == 1
case('case1_low_reynolds', ['1', '3.6 10 100'] + blanks(r1) + ['1', '3.8 10 100'] + blanks(r2) + ['3'],
     menu() + s1 + menu() + s2 + menu() + STOP)
s, r = run1(3, 10, 100); assert r['events'] == ['Fuera de intervalo (domain)']
case('case1_step_below_zero', ['1', '3 10 100', '', '3'], menu() + s + menu() + STOP)
case('case1_zero_flow', ['1', '0 16 100', '3'], menu() + heading(1) + [PROMPT1], 2, DIV)
case('case1_zero_diameter', ['1', '1000 0 100', '3'], menu() + heading(1) + [PROMPT1], 2, DIV)
case('case1_negative_flow', ['1', '-1000 16 100', '3'], menu() + heading(1) + [PROMPT1], 2, INV)

s, r = run2(1000, 5, 100); case('case2_5m', ['2', '1000 5 100', '3'], menu() + s + menu() + STOP)
s1, r1 = run2(1000, '0.0001', 100); s2, r2 = run2(1000, 0, 100)
assert r1['events'] == r2['events'] == ['root must be bracketed for zbrent']
case('case2_not_bracketed', ['2', '1000 0.0001 100', '', '2', '1000 0 100', '', '3'],
     menu() + s1 + menu() + s2 + menu() + STOP)
s, r = run2(1000, 1000000, 1); assert r['events'] == ['root must be bracketed for zbrent']
case('case2_beyond_1mm', ['2', '1000 1000000 1', '', '3'], menu() + s + menu() + STOP)
case('case2_zero_length', ['2', '1000 5 0', '3'], menu() + heading(2) + [PROMPT2], 2, DIV)
s, r = run2(30, 5, 100); assert len(r['events']) == 2
case('case2_low_flow', ['2', '30 5 100'] + blanks(r) + ['3'], menu() + s + menu() + STOP)

# Several calculations in one run, values typed in the other free forms.
sa, ra = run1(2000, 25, 250)
sb, rb = run2(1000, 5, 100)
sc, rc = run1(1000, 16, 0)
sd, rd = run1(100, 12, 100)
case('several_calculations', ['1', '2000, 25, 250', '7', '2', '1000', '5', '100 99', '1', '1000 16 0', '1', '100,12 100', '3'],
     menu() + sa + menu() + menu() + sb + menu() + sc + menu() + sd + menu() + STOP)

# Values left out keep what that case was given (or computed) the time before;
# the flow is shared by both cases; "/" at the menu repeats the last choice.
s1, r1 = run1(1000, 16, 100)
s2, r2 = run2(1000, 5, 100)
s3, r3 = run1(500, 16, 100)
s4, r4 = run2(500, r2['H'], 100)
case('reuse', ['1', '1000 16 100', '2', '1000 5 100', '1', '500,,,', '/', '/', '2', '/', '3'],
     menu() + s1 + menu() + s2 + menu() + s3 + menu() + s3 + menu() + s4 + menu() + STOP)
s1, r1 = run2(1000, '0.0001', 100)
s2, r2 = run2(500, r1['H'], 100)
assert r2['events'] == []
case('reuse_computed_loss', ['2', '1000 0.0001 100', '', '2', '500 /', '3'],
     menu() + s1 + menu() + s2 + menu() + STOP)
case('fresh_slash_case1', ['1', '/', '3'], menu() + heading(1) + [PROMPT1], 2, INV)
case('fresh_slash_case2', ['2', '/', '3'], menu() + heading(2) + [PROMPT2], 2, INV)
