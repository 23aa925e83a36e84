#!/usr/bin/env python3
"""Expected screens of tuberias, assembled line by line from the dialogue
texts and the numbers of pipe_model.py.

Screen rules used: a free-form record shows its items from the left margin;
every record starts a new line unless the last thing was a read (or the
program start); a read ends the open line; a pause ends the open line if
there is one, shows its text and a line end, and leaves the line state as
it was. In tuberias every pause comes right after a read (no line open), so
a pause is just its line.
"""
from pipe_model import case1, case2, fixed, mpf, F

BORDER = '+' + '-' * 58 + '+'
BOX = [
    BORDER,
    '| PROGRAMA PARA EL CALCULO DE PERDIDA DE CARGA EN TUBERIAS |',
    '| Metodo de Colebrook (Vandrel, 1987, Tesmark et al, 1997) |',
    BORDER,
    '|      Equipo de riego localizado - riego@example.org      |',
    '|          Apartado de correos 0000, 00000 Ciudad          |',
    BORDER,
]
for line in BOX:
    assert len(line) == 60


def menu():
    return [' '] + BOX + [' ', '    1- Dados q,di y L calcular J y H', '    2- Dados q, H y L calcular di',
                          '    3- Salida', ' ']


def heading(n):
    return [f'Caso {n}:', ' ', 'Datos', '-----']


PROMPT1 = 'Caudal(l/h), diametro(mm) y longitud(m) de la tuberia='
PROMPT2 = 'Caudal(l/h), perdida de carga (m) y longitud(m) de la tuberia='


def results(r):
    return [' ', 'Resultados', '----------',
            'q=' + fixed(r['q'], 7, 1) + ' l/h',
            'di=' + fixed(r['di'], 7, 1) + ' mm',
            'Re=' + fixed(r['Re'], 7, 0),
            'f de Moody=' + fixed(r['f'], 7, 5),
            'Perdida de carga unitaria,   J=' + fixed(r['J'], 7, 5) + '  m/m',
            'Perdida de carga en tuberia, H=' + fixed(r['H'], 7, 2) + '  m',
            'Velocidad del agua en tuberia, v=' + fixed(r['v'], 7, 2) + '  m/s',
            ' ']


def pauses(r):
    return [e.replace(' (domain)', '') for e in r['events']]


def run1(q, di, L):
    r = case1(*[mpf(x) for x in (q, di, L)])
    return heading(1) + [PROMPT1] + pauses(r) + results(r), r


def run2(q, H, L):
    r = case2(*[mpf(x) if not hasattr(x, 'ae') else x for x in (q, H, L)])
    return heading(2) + [PROMPT2] + pauses(r) + results(r), r


STOP = ['Stop - Program terminated.']


def text(lines):
    return ''.join(l + '\n' for l in lines)
