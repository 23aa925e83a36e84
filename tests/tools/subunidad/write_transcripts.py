#!/usr/bin/env python3
"""Writes the subunidad transcripts (tests/transcripts/subunidad/) from the
independent model (tests/tools/subunidad_model.py), its designs by an
exhaustive search of the catalogue; subunidad itself is never run here.
Each case is <case>.args (one argument a line), <case>.out, <case>.status
and, for a refusal or a design that finds nothing, <case>.err. The cases
run from their folder, where the catalogues of the design cases are.

    python3 tests/tools/subunidad/write_transcripts.py
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, '..'))
import subunidad_model as model  # noqa: E402
from transcript_files import write_case  # noqa: E402

D = os.path.join(HERE, '..', '..', 'transcripts', 'subunidad')
os.makedirs(D, exist_ok=True)


def write(name, args, out, status, err=None):
    write_case(D, name, args, out, status, err)


def case(name, args):
    cwd = os.getcwd()
    os.chdir(D)
    try:
        out, status = model.run(args)
    finally:
        os.chdir(cwd)
    if status == 1:  # a boundary not met: its line alone
        write(name, args, '', 1, 'subunidad: ' + out)
        return
    err = None if status == 0 else 'subunidad: ninguna eleccion del catalogo alcanza la uniformidad objetivo'
    write(name, args, out, status, err)


def refused(name, args, status, line):
    write(name, args, '', status, 'subunidad: ' + line)


# The reference subunit: 20 outlets of one lateral on a 40 mm manifold.
MANIFOLD = ['--terciaria-salidas', '20', '--terciaria-separacion', '1', '--terciaria-primero', '0.5',
            '--terciaria-pendiente', '0.01']
LATERAL = ['--numero-emisores', '100', '--separacion', '0.5', '--primero', '0.5', '--diametro', '13.6',
           '--k', '0.6325', '--x', '0.5']
case('reference_mean_flow', MANIFOLD + ['--terciaria-diametro', '40'] + LATERAL +
     ['--caudal-medio', '2', '--cv', '0.05', '--uniformidad', '0.90'])
case('reference_inlet_head', MANIFOLD + ['--terciaria-diametro', '40'] + LATERAL + ['--presion-entrada', '10.6026'])

# Telescoped manifolds: three sections falling, two sections rising with a
# section boundary inside a stretch; the target missed.
SMALL = ['--numero-emisores', '40', '--separacion', '0.75', '--diametro', '16', '--k', '1.1', '--x', '0.52']
case('three_sections_falling', ['--terciaria-salidas', '12', '--terciaria-separacion', '2.5',
                                '--terciaria-tramos', '50:10,40:12.5,32:7.5', '--terciaria-pendiente', '-0.015']
     + SMALL + ['--pendiente', '0.005', '--caudal-medio', '3.1', '--cv', '0.03', '--uniformidad', '0.95'])
case('two_sections_rising_inlet', ['--terciaria-salidas', '9', '--terciaria-separacion', '3', '--terciaria-primero',
                                   '1.2', '--terciaria-tramos', '40:13.7,25:20', '--terciaria-pendiente', '0.02',
                                   '--terciaria-rugosidad', '0.007'] + SMALL + ['--presion-entrada', '14'])
# A pair at every outlet (a manifold on a ridge), the second side shorter and
# falling more; the second side's slope taken from the first.
case('pair_on_ridge', ['--terciaria-salidas', '10', '--terciaria-separacion', '1.5', '--terciaria-diametro', '32']
     + SMALL + ['--pendiente', '-0.01', '--a-ambos-lados', '21:-0.02', '--caudal-medio', '3', '--cv', '0.05',
                '--emisores-planta', '2'])
case('pair_same_slope', ['--terciaria-salidas', '6', '--terciaria-separacion', '2', '--terciaria-diametro', '27.2']
     + SMALL + ['--pendiente', '0.01', '--a-ambos-lados', '30', '--presion-entrada', '9'])
# Decimal commas, --name=value, a length by the count rule, a nominal emitter,
# a microtube connection, the first emitter apart.
case('commas_and_equals', ['--terciaria-salidas=8', '--terciaria-separacion=1,2', '--terciaria-primero=0,6',
                           '--terciaria-diametro=34', '--terciaria-pendiente=-0,004', '--longitud=25,5',
                           '--separacion=0,3', '--primero=0,15', '--diametro=13,6', '--caudal-nominal=2,2',
                           '--presion-nominal=10', '--x=0,48', '--conexion=3', '--fe=0,35',
                           '--caudal-medio=2,05', '--cv=0,04', '--uniformidad=0,92'])
# A manifold climbing so steeply that its far laterals run dry.
case('dry_far_laterals', ['--terciaria-salidas', '15', '--terciaria-separacion', '1', '--terciaria-diametro', '12',
                          '--terciaria-pendiente', '0.2', '--numero-emisores', '20', '--separacion', '1',
                          '--diametro', '13.6', '--k', '1.265', '--x', '0.5', '--presion-entrada', '3'])
# Laterals that no far-end head a double can hold gives their outlet's head
# (perfil's vanishing_inlet_head: 1000 flat emitters at 0.3 m need 8.513 m
# at the inlet before their last head underflows): refused, status 1, the
# first such lateral named; on a pair, the long second side. At 17 m they
# solve, their last heads far below a millimetre.
VANISH = ['--numero-emisores', '1000', '--separacion', '0.3', '--diametro', '13.6', '--k', '1.1', '--x', '0.55']
case('vanishing_laterals', ['--terciaria-salidas', '2', '--terciaria-separacion', '1', '--terciaria-diametro', '40']
     + VANISH + ['--presion-entrada', '0.5'])
SHORT_AND_LONG = ['--terciaria-salidas', '3', '--terciaria-separacion', '2', '--terciaria-diametro', '40',
                  '--numero-emisores', '10', '--separacion', '0.3', '--diametro', '13.6', '--k', '1.1', '--x', '0.55',
                  '--a-ambos-lados', '300']
case('vanishing_second_side', SHORT_AND_LONG + ['--presion-entrada', '5'])
case('long_second_side_wet', SHORT_AND_LONG + ['--caudal-medio', '1'])
# Laterals whose searches try far-end heads too high, whose heads run away
# to an overflow on the way to the outlet: such a trial is one too high, not
# a fault, where doubles trap too; the subunit is solved.
case('overflowing_trials_solved', ['--terciaria-salidas', '2', '--terciaria-separacion', '4', '--terciaria-diametro', '63',
                                   '--numero-emisores', '500', '--separacion', '2', '--diametro', '16', '--k', '1.1',
                                   '--x', '1', '--pendiente', '0', '--caudal-medio', '1'])
case('one_outlet', ['--terciaria-salidas', '1', '--terciaria-separacion', '4', '--terciaria-diametro', '20']
     + LATERAL + ['--caudal-medio', '2'])

# Designs, each the model's exhaustive search of its catalogue: priced,
# without prices (the cost is the inner volume), the built-in catalogue with
# one section, and a target that nothing in the catalogue reaches.
DESIGN = ['--terciaria-salidas', '6', '--terciaria-separacion', '2.5', '--terciaria-primero', '1',
          '--terciaria-pendiente', '0.004', '--numero-emisores', '20', '--separacion', '0.75', '--k', '1.1',
          '--x', '0.52', '--caudal-medio', '4', '--cv', '0.03', '--disenar']
open(f'{D}/catalogo_precios.csv', 'w').write(
    'nominal;diametro;precio\n# polyethylene, prices of a fictitious supplier per metre\n'
    '12;10,2;0,21\n16;13,6;0,29\n20;17,0;0,42\n25;21,2;0,61\n32;27,2;0,95\n')
open(f'{D}/catalogo_volumen.csv', 'w').write('DN,interior\n10,8.6\n14,11.4\n18,15.2\n23,19.8\n')
case('design_priced_two_sections', DESIGN + ['--uniformidad', '0.955', '--catalogo', 'catalogo_precios.csv'])
case('design_priced_three_sections', DESIGN + ['--uniformidad', '0.96', '--catalogo', 'catalogo_precios.csv'])
case('design_priced_at_most_two', DESIGN + ['--uniformidad', '0.96', '--catalogo', 'catalogo_precios.csv',
                                            '--tramos-max', '2'])
case('design_volume_two_sections', DESIGN + ['--uniformidad', '0.95', '--catalogo', 'catalogo_volumen.csv'])
case('design_volume_one_section', DESIGN + ['--uniformidad', '0.955', '--catalogo', 'catalogo_volumen.csv'])
case('design_builtin_one_section', DESIGN + ['--uniformidad', '0.955', '--tramos-max', '1'])
case('design_unreachable', DESIGN + ['--uniformidad', '0.96', '--catalogo', 'catalogo_volumen.csv'])

# Refusals: one line naming the option and what it takes; 64 for usage, 1
# for a value out of its range; nothing on standard output.
M = ['--terciaria-salidas', '4', '--terciaria-separacion', '1', '--terciaria-diametro', '25']
L = ['--numero-emisores', '10', '--separacion', '1', '--diametro', '13.6', '--k', '1', '--x', '0.5']
Q = ['--caudal-medio', '4']
SEE = '; vease subunidad --help'
open(f'{D}/catalogo_mal.csv', 'w').write('nominal;diametro\n16;13,6\n20;diecisiete\n')
open(f'{D}/catalogo_mixto.csv', 'w').write('16;13.6;0.3\n20;17\n')
for name, args, status, line in [
    ('no_arguments', [], 64, 'faltan los datos de la subunidad' + SEE),
    ('unknown_option', M + L + Q + ['--presion-final', '5'], 64, 'argumento desconocido: "--presion-final"' + SEE),
    ('no_outlets', M[2:] + L + Q, 64, 'falta --terciaria-salidas' + SEE),
    ('no_manifold_diameter', M[:4] + L + Q, 64, 'falta --terciaria-diametro o --terciaria-tramos (o --disenar)' + SEE),
    ('diameter_and_sections', M + ['--terciaria-tramos', '25:2,20:2'] + L + Q, 64,
     '--terciaria-diametro y --terciaria-tramos se excluyen' + SEE),
    ('sections_not_pairs', M[:4] + ['--terciaria-tramos', '25,20'] + L + Q, 64,
     '--terciaria-tramos: "25,20" no son tramos D:L separados por comas, de uno a tres, con punto decimal' + SEE),
    ('four_sections', M[:4] + ['--terciaria-tramos', '40:1,32:1,25:1,20:1'] + L + Q, 64,
     '--terciaria-tramos: "40:1,32:1,25:1,20:1" no son tramos D:L separados por comas, de uno a tres, con punto decimal' + SEE),
    ('two_boundaries', M + L + Q + ['--presion-entrada', '10'], 64,
     'sobra una condicion: una sola de --caudal-medio o --presion-entrada' + SEE),
    ('flag_with_value', M + L + Q + ['--disenar=si'], 64, '--disenar no lleva valor' + SEE),
    ('design_with_diameter', M[:4] + L + Q + ['--disenar', '--uniformidad', '0.9'], 64,
     '--disenar elige los diametros: sobra --diametro' + SEE),
    ('design_without_target', M[:4] + L[:4] + L[6:] + Q + ['--disenar'], 64, '--disenar necesita --uniformidad' + SEE),
    ('design_inlet_head', M[:4] + L[:4] + L[6:] + ['--presion-entrada', '10', '--disenar', '--uniformidad', '0.9'], 64,
     '--disenar busca el caudal medio: necesita --caudal-medio' + SEE),
    ('catalogue_without_design', M + L + Q + ['--catalogo', 'catalogo_precios.csv'], 64,
     '--catalogo va con --disenar' + SEE),
    ('pair_not_a_length', M + L + Q + ['--a-ambos-lados', 'izquierda'], 64,
     '--a-ambos-lados: "izquierda" no es LONGITUD o LONGITUD:PENDIENTE' + SEE),
    ('outlets_zero', ['--terciaria-salidas', '0'] + M[2:] + L + Q, 1,
     '--terciaria-salidas = 0 fuera de rango: debe estar entre 1 y 10000'),
    ('sections_growing', M[:4] + ['--terciaria-tramos', '25:2,32:2'] + L + Q, 1,
     '--terciaria-tramos = 25:2,32:2 fuera de rango: los diametros no deben crecer aguas abajo'),
    ('sections_short', M[:4] + ['--terciaria-tramos', '25:2,20:1.5'] + L + Q, 1,
     '--terciaria-tramos fuera de rango: los tramos deben llegar a la ultima salida (4 m)'),
    ('manifold_slope_steep', M + ['--terciaria-pendiente', '-2'] + L + Q, 1,
     '--terciaria-pendiente = -2 fuera de rango: debe estar entre -1 y 1'),
    ('sections_max_four', M[:4] + L[:4] + L[6:] + Q + ['--disenar', '--uniformidad', '0.9', '--tramos-max', '4'], 1,
     '--tramos-max = 4 fuera de rango: debe ser 1, 2 o 3'),
    ('too_many_emitters', ['--terciaria-salidas', '10000'] + M[2:] + ['--numero-emisores', '1001'] + L[2:] + Q, 1,
     '--terciaria-salidas fuera de rango: mas de 10000000 emisores en la subunidad'),
    ('lateral_out_of_range', M + L[:8] + ['--x', '1.5'] + Q, 1,
     '--x = 1.5 fuera de rango: debe ser mayor que 0 y no mayor que 1'),
    ('catalogue_bad_line', M[:4] + L[:4] + L[6:] + Q + ['--disenar', '--uniformidad', '0.9', '--catalogo',
                                                        'catalogo_mal.csv'], 1,
     '--catalogo catalogo_mal.csv, linea 3: el diametro interior debe ser un numero de 0 a 2000 mm'),
    ('catalogue_mixed_prices', M[:4] + L[:4] + L[6:] + Q + ['--disenar', '--uniformidad', '0.9', '--catalogo',
                                                            'catalogo_mixto.csv'], 1,
     '--catalogo catalogo_mixto.csv, unos tubos tienen precio y otros no'),
    ('catalogue_missing', M[:4] + L[:4] + L[6:] + Q + ['--disenar', '--uniformidad', '0.9', '--catalogo',
                                                       'no_existe.csv'], 3, 'no se pudo leer no_existe.csv'),
]:
    refused(name, args, status, line)
