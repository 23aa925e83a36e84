#!/usr/bin/env python3
"""Writes the perfil transcripts (tests/transcripts/perfil/) from the
independent model (tests/tools/perfil_model.py); perfil itself is never run
here. Each case is <case>.args (one argument a line), <case>.out (the exact
standard output), <case>.status and, for a refusal, <case>.err.

    python3 tests/tools/perfil/write_transcripts.py
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, '..'))
import perfil_model as model  # noqa: E402
from transcript_files import write_case  # noqa: E402

D = os.path.join(HERE, '..', '..', 'transcripts', 'perfil')
os.makedirs(D, exist_ok=True)


def write(name, args, out, status, err=None):
    write_case(D, name, args, out, status, err)


def case(name, args):
    o = model.parse(args)
    L, H0, hs, qs, _ = model.run(o)
    if not model.boundary_met(L, H0, hs, qs):
        write(name, args, '', 1, 'perfil: ' + model.unreachable_line(o))
    else:
        write(name, args, model.report(o, L, H0, hs, qs), 0)


def refused(name, args, status, line):
    write(name, args, '', status, 'perfil: ' + line)


LAT100 = ['--numero-emisores', '100', '--separacion', '1', '--diametro', '13.6', '--k', '1.265', '--x', '0.5']

# The three reference laterals.
case('flat_mean_flow', LAT100 + ['--primero', '1', '--pendiente', '0', '--caudal-medio', '4',
                                 '--cv', '0.05', '--uniformidad', '0.90'])
case('falling_mean_flow', ['--numero-emisores', '160', '--separacion', '0.75', '--primero', '0.75',
                           '--diametro', '13.6', '--pendiente', '-0.02', '--k', '1.265', '--x', '0.5',
                           '--caudal-medio', '4', '--cv', '0.05'])
case('rising_inlet_head', LAT100 + ['--pendiente', '0.01', '--presion-entrada', '12'])

# Sweeps: rising, flat and falling, each with the three boundaries.
for slope_name, slope in (('rising', '0.015'), ('flat', '0'), ('falling', '-0.01')):
    for b_name, b in (('mean', ['--caudal-medio', '2.2']), ('inlet', ['--presion-entrada', '9.5']),
                      ('far', ['--presion-final', '6'])):
        case(f'sweep_{slope_name}_{b_name}',
             ['--longitud', '60', '--separacion', '0.5', '--diametro', '12', '--pendiente', slope,
              '--k', '0.7', '--x', '0.48'] + b)

# The intermediate feed, given and optimal, with each boundary.
MID = ['--numero-emisores', '30', '--separacion', '2', '--diametro', '10.2', '--k', '1.1', '--x', '0.52',
       '--pendiente', '-0.012']
case('feed_at_mean', MID + ['--alimentacion', '21', '--caudal-medio', '3.5'])
case('feed_at_inlet', MID + ['--alimentacion', '40,5', '--presion-entrada', '11'])
case('feed_at_far', MID + ['--alimentacion', '9', '--presion-final', '8'])
case('feed_optimal_mean', ['--numero-emisores', '40', '--separacion', '1', '--diametro', '8', '--k', '1.1',
                           '--x', '0.52', '--pendiente', '-0.01', '--alimentacion', 'optima',
                           '--caudal-medio', '4'])
case('feed_optimal_rising', ['--numero-emisores', '14', '--separacion', '2.5', '--diametro', '8.6', '--k', '1.0',
                             '--x', '0.5', '--pendiente', '0.01', '--alimentacion', 'optima',
                             '--presion-entrada', '10'])

# Other data: the first emitter apart, a microtube connection, a rough pipe,
# decimal commas and --name=value, a target missed, emitters left dry.
case('first_apart_microtube', LAT100 + ['--primero', '3.5', '--conexion', '3', '--fe', '0.6',
                                        '--rugosidad', '0.01', '--caudal-medio', '4'])
case('commas_and_equals', ['--longitud=45,3', '--separacion=0,3', '--diametro=16', '--k=0,95', '--x=0,46',
                           '--pendiente=0,004', '--caudal-medio=2,1', '--cv=0,07', '--emisores-planta=2',
                           '--uniformidad=0,95'])
case('dry_emitters', ['--numero-emisores', '40', '--separacion', '1', '--diametro', '13.6', '--k', '1.265',
                      '--x', '0.5', '--pendiente', '0.05', '--presion-entrada', '1.2'])

# A lateral whose heads run away: 200000 emitters on 13.6 mm from a far-end
# head of 9 m carry more flow than the pipe can pass; the heads overflow, an
# arithmetic fault on every platform (status 2, one line, no report).
write('runaway_heads', ['--numero-emisores', '200000', '--separacion', '1', '--diametro', '13.6', '--k', '1.265',
                        '--x', '0.5', '--presion-final', '9'], '', 2)

# The emitter given by its nominal flow at its nominal head: k = 4 / 10^0.5.
case('nominal_emitter', ['--numero-emisores', '80', '--separacion', '0.6', '--diametro', '13.6',
                         '--caudal-nominal', '4', '--presion-nominal', '10', '--x', '0.5', '--pendiente', '0.008',
                         '--caudal-medio', '3.9'])

# Boundaries no far-end head a double can hold gives: on a flat lateral the
# heads fall, near where they vanish, each to about the power 1/x of the one
# before, so that 1000 emitters at 0.3 m from 5e-324 m at the far end already
# need 8.513 m at the inlet. Below that the water reaches only part of the
# lateral: refused, status 1. Just above it, the lateral solves, its last
# heads far below a millimetre.
VANISH = ['--numero-emisores', '1000', '--separacion', '0.3', '--diametro', '13.6', '--k', '1.1',
          '--x', '0.55', '--pendiente', '0']
case('vanishing_inlet_head', VANISH + ['--presion-entrada', '0.5'])
case('vanishing_edge_inlet_head', VANISH + ['--presion-entrada', '8.52'])
# Fed at 15 m, the far branch of 950 emitters needs more inlet head than a
# mean flow of 0.5 l/h leaves it; fed at 285 m, the near branch of 950 needs
# more than a far-end head of 3 m gives the inlet.
case('vanishing_feed_mean', VANISH + ['--alimentacion', '15', '--caudal-medio', '0.5'])
case('vanishing_feed_far', VANISH + ['--alimentacion', '285', '--presion-final', '3'])

# The search for the boundary tries far-end heads too high, whose heads run
# away to an overflow on the way to the inlet: such a trial is one too high,
# not a fault, where doubles trap too. A lateral that is then solved
# (its figures as any other), and one whose heads vanish (the refusal).
case('overflowing_trial_solved', ['--numero-emisores', '500', '--diametro', '16', '--separacion', '2',
                                  '--pendiente', '0', '--k', '1.1', '--x', '1', '--caudal-medio', '1'])
case('overflowing_trial_vanishing', ['--numero-emisores', '1000', '--diametro', '10', '--separacion', '0.2',
                                     '--pendiente', '-0.05', '--k', '1.1', '--x', '1', '--presion-entrada', '30'])

# Refusals: one line naming the option and what it takes; 64 for usage, 1
# for a value out of its range; nothing on standard output.
BASE = ['--numero-emisores', '10', '--separacion', '1', '--diametro', '13.6', '--k', '1', '--x', '0.5']
MEAN = ['--caudal-medio', '4']
SEE = '; vease perfil --help'
for name, args, status, line in [
    ('no_arguments', [], 64, 'faltan los datos del lateral' + SEE),
    ('unknown_option', BASE + MEAN + ['--ayuda'], 64, 'argumento desconocido: "--ayuda"' + SEE),
    ('positional', BASE + MEAN + ['datos.txt'], 64, 'argumento desconocido: "datos.txt"' + SEE),
    ('missing_value', BASE + ['--caudal-medio'], 64, '--caudal-medio: falta su valor' + SEE),
    ('not_a_number', BASE + ['--caudal-medio', '4l/h'], 64, '--caudal-medio: "4l/h" no es un numero' + SEE),
    ('two_decimal_marks', BASE + ['--caudal-medio', '4.5,1'], 64, '--caudal-medio: "4.5,1" no es un numero' + SEE),
    ('count_not_whole', ['--numero-emisores', '10.5'] + BASE[2:] + MEAN, 64,
     '--numero-emisores: "10.5" no es un numero entero' + SEE),
    ('no_boundary', BASE, 64,
     'falta una condicion: una sola de --caudal-medio, --presion-entrada o --presion-final' + SEE),
    ('two_boundaries', BASE + MEAN + ['--presion-final', '5'], 64,
     'sobra una condicion: una sola de --caudal-medio, --presion-entrada o --presion-final' + SEE),
    ('length_and_count', BASE + MEAN + ['--longitud', '10'], 64, '--longitud y --numero-emisores se excluyen' + SEE),
    ('no_diameter', BASE[:4] + BASE[6:] + MEAN, 64, 'falta --diametro' + SEE),
    ('no_emitter_constant', BASE[:6] + BASE[8:] + MEAN, 64, 'falta --k (o --caudal-nominal y --presion-nominal)' + SEE),
    ('nominal_flow_alone', BASE[:6] + BASE[8:] + MEAN + ['--caudal-nominal', '4'], 64,
     '--caudal-nominal y --presion-nominal van juntas' + SEE),
    ('k_and_nominal', BASE + MEAN + ['--caudal-nominal', '4', '--presion-nominal', '10'], 64,
     '--k y --caudal-nominal se excluyen' + SEE),
    ('help_with_more', ['--help', '--k', '1'], 64, '--help va sola, sin mas argumentos' + SEE),
    ('bad_feed', BASE + MEAN + ['--alimentacion', 'centro'], 64,
     '--alimentacion: "centro" no es extremo, optima ni una distancia' + SEE),
    ('zero_diameter', BASE[:4] + ['--diametro', '0'] + BASE[6:] + MEAN, 1,
     '--diametro = 0 fuera de rango: debe ser mayor que 0'),
    ('exponent_above_one', BASE[:8] + ['--x', '1,2'] + MEAN, 1,
     '--x = 1,2 fuera de rango: debe ser mayor que 0 y no mayor que 1'),
    ('connection_four', BASE + MEAN + ['--conexion', '4'], 1, '--conexion = 4 fuera de rango: debe ser 1, 2 o 3'),
    ('cv_one', BASE + MEAN + ['--cv', '1'], 1, '--cv = 1 fuera de rango: debe estar entre 0 y 1, sin 1'),
    ('uniformity_percent', BASE + MEAN + ['--uniformidad', '90'], 1,
     '--uniformidad = 90 fuera de rango: debe ser mayor que 0 y no mayor que 1'),
    ('slope_steep', BASE + MEAN + ['--pendiente', '1.5'], 1, '--pendiente = 1.5 fuera de rango: debe estar entre -1 y 1'),
    ('count_zero', ['--numero-emisores', '0'] + BASE[2:] + MEAN, 1,
     '--numero-emisores = 0 fuera de rango: debe estar entre 1 y 10000000'),
    ('separator_tab', BASE + MEAN + ['--separador', '|'], 1, '--separador = | fuera de rango: debe ser ; o ,'),
    ('feed_beyond', BASE + MEAN + ['--alimentacion', '10.5'], 1,
     '--alimentacion fuera de rango: debe estar entre 0 y el ultimo emisor'),
    ('short_length', ['--longitud', '0.5'] + BASE[2:] + MEAN, 1,
     '--longitud fuera de rango: debe ser al menos una separacion (--separacion)'),
]:
    refused(name, args, status, line)
