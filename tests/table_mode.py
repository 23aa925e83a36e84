#!/usr/bin/env python3
"""The table mode of the five programs (--tabla, --plantilla).

    table_mode.py dialogues PROGRAM BUILD TRANSCRIPTS
        each plain calculation of the program's transcripts as a table row:
        every result, rounded by the screen's own field format, is the
        screen's digits, and the warnings are the pauses the screen shows
    table_mode.py exact BUILD      laterales and tolerancias rows against the
                                   independent model's floats, bit for bit,
                                   each written with the fewest digits
    table_mode.py formats BUILD    separators, quoting, BOM, CR LF, names
    table_mode.py errors BUILD     every kind of row error, the rest intact
    table_mode.py faults BUILD     an arithmetic fault in a middle row
    table_mode.py round-trip BUILD --plantilla, filled and read back with csv
    table_mode.py templates BUILD  --plantilla as each manual page shows it
    table_mode.py options BUILD    bad options, unknown columns, files

BUILD is the build folder (its <program>/<program>[.exe]); the programs run
under $RIEGO_EMULATOR when it is set. The expected values come from the
transcripts (tests/transcripts) and from the independent models of
tests/tools, never from the programs' own output.
"""
import csv
import io
import os
import re
import struct
import subprocess
import sys
import tempfile
from decimal import Decimal, ROUND_HALF_EVEN

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "tools"))
import screen_fields  # noqa: E402

FAILURES = []


def fail(what):
    FAILURES.append(what)
    print("FAIL:", what)


def check(condition, what):
    if not condition:
        fail(what)
    return condition


def program_path(build, program):
    """The program as its build makes it: plain, .exe (Windows) or .js
    (WebAssembly, run by node)."""
    exe = os.path.join(build, program, program)
    for suffix in ("", ".exe", ".js"):
        if os.path.exists(exe + suffix):
            return exe + suffix
    return exe


def run(build, program, args, data=b"", cwd=None):
    emulator = os.environ.get("RIEGO_EMULATOR")
    command = ([emulator] if emulator else []) + [program_path(build, program)] + list(args)
    p = subprocess.run(command, input=data, stdout=subprocess.PIPE, stderr=subprocess.PIPE, cwd=cwd, timeout=600)
    return p.returncode, p.stdout, p.stderr


def table_bytes(header, rows, sep=","):
    out = io.StringIO()
    w = csv.writer(out, delimiter=sep, lineterminator="\n")
    w.writerow(header)
    for r in rows:
        w.writerow([r.get(h, "") for h in header])
    return out.getvalue().encode("latin-1")


def read_table(data, sep):
    """The output table: its header and rows as dicts (each row's own
    result `fe` follows the input `fe`: the dict keeps the last)."""
    text = data.decode("latin-1")
    check(text.endswith("\r\n"), "the output ends its rows with CR LF")
    rows = list(csv.reader(io.StringIO(text, newline=""), delimiter=sep))
    return rows[0], [dict(zip(rows[0], r)) for r in rows[1:]]


def float32(text):
    """The float a table's text stands for, as an exact Decimal."""
    v = struct.unpack("<f", struct.pack("<f", float(text.replace(",", "."))))[0]
    return Decimal(v)


# --- the dialogues' screens --------------------------------------------------
# Each program: the first and last label of a results block, and each
# label's column and field (w, d); "int" is integer(w), "regime" the
# end-fed lateral's regime in its 7 columns.
SCREENS = {
    "laterales": [
        ("Caudal medio del emisor,        qa =", "qa", 7, 1),
        ("Numero de goteros,              n  =", "n", 5, "int"),
        ("Diametro interior,              di =", "di", 7, 1),
        ("Distancia al punto de conexion  x  =", "x", 7, 1),
        ("Caudal total del lateral,       ql =", "ql", 7, 1),
        ("Velocidad del agua en tuberia,  v  =", "v", 7, 2),
        ("Numero de Reynolds,             Re =", "re", 7, 0),
        ("Factor de friccion de Moody     f  =", "f", 7, 5),
        ("Perdida de carga unitaria,      J  =", "j", 7, 5),
        ("Perdida de carga emisor-lateral fe =", "fe", 5, 2),
        ("Coeficiente de Christiansen,    F  =", "coef_f", 5, 3),
        ("Perdida de carga unitaria total,J* =", "j_total", 7, 5),
        ("Perdida de carga por rozamiento,hf =", "hf", 7, 2),
        ("Perdida carga total en lateral, dHl=", "dhl", 7, 2),
        ("Presion a la entrada de lateral,hm =", "hm", 7, 2),
        ("Presion minima en el lateral,   hn =", "hn", 7, 2),
    ],
    "tuberias": [
        ("di=", "di", 7, 1),
        ("Re=", "re", 7, 0),
        ("f de Moody=", "f", 7, 5),
        ("Perdida de carga unitaria,   J=", "j", 7, 5),
        ("Perdida de carga en tuberia, H=", "h", 7, 2),
        ("Velocidad del agua en tuberia, v=", "v", 7, 2),
    ],
    "tolerancias": [
        ("Caudal minimo de un emisor en el lateral (qns): ", "qns", 7, 2),
        ("Presion media en el lateral (ha): ", "ha", 7, 2),
        ("Presion minima en el lateral (hns)", "hns", 7, 2),
        ("Perdida de presion admisible en la subunidad (dH):", "dh", 7, 2),
        ("Perdida de presion admisible en laterales (dHl):", "dhl", 7, 2),
    ],
    "coeficientes": [
        ("Numero de goteros", "n", 5, "int"),
        ("F de Christiansen=", "coef_f", 5, 3),
        ("fe emisor-lateral=", "fe", 5, 2),
        ("Coeficiente de otras perdidas=", "k", 5, 2),
    ],
}
PAUSES = ("Fuera de intervalo", "Numero maximo de iteraciones alcanzado. Parada.",
          "root must be bracketed for zbrent", "Subrutina de Brent: numero maximo de iteraciones alcanzado",
          "zbrent exceeding maximum iterations")


def screen_blocks(program, text):
    """The results blocks of a screen, in order: (fields, pauses before it)."""
    labels = SCREENS[program]
    blocks, fields, pauses = [], None, []
    for line in text.split("\n"):
        if line.strip() in PAUSES:
            pauses.append(line.strip())
        for label, column, w, d in labels:
            if line.startswith(label):
                if label == labels[0][0]:
                    fields = {}
                field = line[len(label):len(label) + w]
                if column == "dhl" and program == "laterales" and "(" in line:
                    fields["regimen"] = line[line.index("(") + 1:line.index(")")]
                fields[column] = field
                if label == labels[-1][0]:
                    blocks.append((fields, pauses))
                    pauses = []
    return blocks


def lateral(calc, L, Se, q, ha, conn, extra, first, i):
    r = dict(calculo=calc, longitud=L, separacion=Se, caudal=q, presion=ha, conexion=conn, pendiente=i)
    if conn == 1:
        r["tamano"] = extra
    if conn == 3:
        r["fe"] = extra
    r["dhl_admisible" if calc == 2 else "diametro"] = first
    return r


def pipe(calc, q, second, L):
    return dict(calculo=calc, caudal=q, longitud=L, **{"diametro" if calc == 1 else "perdida": second})


def tolerance(CU, CV, qa, e, x, k):
    return dict(uniformidad=CU, cv=CV, caudal=qa, emisores_planta=e, x=x, k=k)


def coefficients(L, Se, q, conn, size=None, di=None, fe=None):
    r = dict(longitud=L, separacion=Se, caudal=q, conexion=conn)
    if size is not None:
        r.update(tamano=size, diametro=di)
    if fe is not None:
        r["fe"] = fe
    return r


# The plain calculations of the transcripts, each block of a case's screen a
# row: the values typed (or kept by "/" from the calculation before, as the
# dialogue keeps them). None: a block the table refuses to compute (a value
# out of its range) or whose values are not typed ones (a loss computed by
# the calculation before).
DIALOGUE_CASES = {
    "laterales": {
        "case1_many_emitters": [lateral(1, 65536, 1, 1, 10, 2, None, 200, 0)],
        "case1_microtube": [lateral(1, 100, 1, 4, 10, 3, 0.5, 13.6, 0)],
        "case1_online_then_inline": [lateral(1, 100, 1, 4, 10, 1, 2, 13.6, 0), lateral(1, 100, 1, 4, 10, 2, None, 13.6, 0)],
        "case1_regimes": [lateral(1, 100, 1, 4, 10, 2, None, 13.6, i) for i in (0, 0.01, -0.005, -0.05)],
        "case1_steep_fall": [lateral(1, 100, 1, 4, 10, 2, None, 13.6, i) for i in ("-0.030610213", -0.1)],
        "case1_whole_count": [lateral(1, 90, 0.3, 2, 10, 2, None, 13.6, 0)],
        "case2_falling": [lateral(2, 100, 1, 4, 10, 2, None, 0.1, -0.02)],
        "case2_flat": [lateral(2, 100, 1, 4, 10, 2, None, 3.06, 0)],
        "case2_low_flow": [lateral(2, 10, 1, 4, 10, 2, None, 1, 0)],
        "case2_microtube": [lateral(2, 100, 1, 4, 10, 3, 0.4, 3.06, 0)],
        "case2_not_bracketed": [lateral(2, 100, 1, 5, 10, 2, None, 1, 0.01)],
        "case2_online": [lateral(2, 100, 1, 4, 10, 1, 2, 3.06, 0)],
        "intermediate_connections": [lateral(3, 100, 1, 4, 10, 1, 2, 13.6, 0), lateral(3, 100, 1, 4, 10, 2, None, 13.6, 0),
                                     lateral(3, 100, 1, 4, 10, 3, 0.5, 13.6, 0)],
        "intermediate_count": [lateral(3, 100, 0.5, 4, 10, 2, None, 13.6, 0)],
        "intermediate_falling": [lateral(3, 100, 1, 4, 10, 2, None, 13.6, -0.01)],
        "intermediate_ratio_near_2": [lateral(3, 100, 1, 4, 10, 2, None, 13.6, 0.062)],
        "intermediate_steep": [lateral(3, 100, 1, 4, 10, 2, None, 20, i) for i in (0.01, 0.02, 0.03, 0.04, -0.04)],
        "intermediate_whole_count": [lateral(3, 60, 0.3, 2, 10, 2, None, 13.6, 0)],
        "intermediate_worked": [lateral(3, 100, 1, 4, 10, 2, None, 13.6, i) for i in (0, 0.01, 0.02)],
        "reuse_case_prompt": [lateral(1, 100, 1, 4, 10, 2, None, 13.6, 0), lateral(3, 100, 1, 4, 10, 2, None, 16, 0.01),
                              lateral(1, 100, 1, 4, 10, 2, None, 13.6, 0.01)],
        "reuse_slash_entry": [lateral(1, 100, 1, 4, 10, 2, None, 13.6, 0), lateral(1, 100, 1, 4, 10, 2, None, 13.6, 0.01)],
    },
    "tuberias": {
        "case1_12mm": [pipe(1, 100, 12, 100)],
        "case1_16mm": [pipe(1, 1000, 16, 100)],
        "case1_low_reynolds": [pipe(1, 3.6, 10, 100), pipe(1, 3.8, 10, 100)],
        "case1_step_below_zero": [pipe(1, 3, 10, 100)],
        "case2_5m": [pipe(2, 1000, 5, 100)],
        "case2_beyond_1mm": [pipe(2, 1000, 1000000, 1)],
        "case2_low_flow": [pipe(2, 30, 5, 100)],
        "case2_not_bracketed": [pipe(2, 1000, 0.0001, 100), None],
        "reuse": [pipe(1, 1000, 16, 100), pipe(2, 1000, 5, 100), pipe(1, 500, 16, 100), pipe(1, 500, 16, 100), None],
        "reuse_computed_loss": [pipe(2, 1000, 0.0001, 100), None],
        "several_calculations": [pipe(1, 2000, 25, 250), pipe(2, 1000, 5, 100), None, pipe(1, 100, 12, 100)],
    },
    "tolerancias": {
        "field_limit": [tolerance(1, 0, 9999.99, 1, 1, 0.9999994)],
        "full_uniformity": [tolerance(1, 0, 4, 1, 0.5, 1.26)],
        "uniform_emitters": [tolerance(0.9, 0, 4, 2, 0.5, 1.26)],
        "worked_example": [tolerance(0.9, 0.05, 4, 2, 0.5, 1.26)],
    },
    "coeficientes": {
        "count_too_wide": [coefficients(100000, 1, 4, 2)],
        "inline": [coefficients(100, 1, 4, 2)],
        "inline_whole_count": [coefficients(120, 0.4, 2, 2)],
        "many_emitters": [coefficients(65536, 1, 4, 2)],
        "microtube": [coefficients(90, 0.3, 2, 3, fe=0.3)],
        "online_size2": [coefficients(100, 1, 4, 1, 2, 16)],
        "several_lines": [coefficients(100, 1, 4, 2)],
    },
}
HEADERS = {
    "laterales": ["calculo", "longitud", "separacion", "caudal", "presion", "conexion", "tamano", "fe", "diametro",
                  "dhl_admisible", "pendiente"],
    "tuberias": ["calculo", "caudal", "diametro", "longitud", "perdida"],
    "tolerancias": ["uniformidad", "cv", "caudal", "emisores_planta", "x", "k"],
    "coeficientes": ["longitud", "separacion", "caudal", "conexion", "tamano", "diametro", "fe"],
}


def shown(value):
    return "" if value is None else str(value)


def compare_row(where, program, got, fields, pauses):
    """A table row against a screen's block and the pauses before it."""
    if not check(got["error"] == "", "%s: error %r" % (where, got["error"])):
        return
    for label, column, w, d in SCREENS[program]:
        if column not in fields:
            check(column != "x" or got["x"] == "", "%s: x given for an end-fed lateral" % where)
            continue
        cell = got[column]
        if d == "int":
            digits = "%*d" % (w, int(cell))
            digits = "*" * w if len(digits) > w else digits
        else:
            digits = screen_fields.fixed(float32(cell), w, d)
        check(digits == fields[column], "%s: %s = %s shows %r, the screen %r" % (where, column, cell, digits, fields[column]))
    if "regimen" in fields:
        check(got["regimen"].ljust(7) == fields["regimen"], "%s: regimen %r, the screen %r" % (where, got["regimen"], fields["regimen"]))
    warnings = got["avisos"].split(" | ") if got["avisos"] else []
    check(warnings == pauses, "%s: avisos %r, the screen paused for %r" % (where, warnings, pauses))


def dialogues(program, build, transcripts):
    if program == "perfil":
        return perfil_reports(build, transcripts)
    if program == "subunidad":
        return subunidad_reports(build, transcripts)
    cases = DIALOGUE_CASES[program]
    for case, rows in sorted(cases.items()):
        with open(os.path.join(transcripts, program, case + ".out"), encoding="latin-1") as f:
            blocks = screen_blocks(program, f.read())
        if not check(len(blocks) == len(rows), "%s/%s: %d blocks on the screen, %d rows" % (program, case, len(blocks), len(rows))):
            continue
        computed = [r for r in rows if r is not None]
        # Both conventions: a comma table, and a semicolon one with decimal commas.
        for sep in (",", ";"):
            typed = [{k: shown(v).replace(".", ",") if sep == ";" else shown(v) for k, v in r.items()} for r in computed]
            status, out, err = run(build, program, ["--tabla"], table_bytes(HEADERS[program], typed, sep))
            if not check(status == 0, "%s/%s (%s): status %d, %s" % (program, case, sep, status, err)):
                continue
            header, got = read_table(out, sep)
            check(len(got) == len(computed), "%s/%s: %d rows out" % (program, case, len(got)))
            pairs = [(b, p) for (b, p), r in zip(blocks, rows) if r is not None]
            for k, (row, (fields, pauses)) in enumerate(zip(got, pairs)):
                if sep == ";":
                    check(all("." not in v for v in row.values() if v[:1].isdigit()), "%s/%s: a decimal point in a ; table" % (program, case))
                compare_row("%s/%s row %d (%s)" % (program, case, k + 1, sep), program, row, fields, pauses)


# --- perfil: its report's figures ------------------------------------------
PERFIL_ROWS = {  # label: (column, decimals)
    "Numero de emisores": ("n", "int"),
    "Longitud equivalente fe (m)": ("fe", 4),
    "Alimentacion (m desde x = 0)": ("a", 4),
    "Presion a la entrada (m)": ("h0", 4),
    "Caudal total (l/h)": ("caudal_total", 3),
    "Caudal medio (l/h)": ("caudal_medio", 4),
    "Presion minima (m)": ("h_min", 4),
    "Presion maxima (m)": ("h_max", 4),
    "Caudal minimo (l/h)": ("q_min", 4),
    "Caudal maximo (l/h)": ("q_max", 4),
    "Emisores sin presion (h <= 0)": ("secos", "int"),
    "Variacion de caudal qvar (%)": ("qvar", 3),
    "Coeficiente de Christiansen CU (%)": ("cu", 3),
    "Uniformidad de emision EU (%)": ("eu", 3),
}
# The reference subunit of subunidad's manual page, and of its template.
SUBUNIT_REFERENCE = {"terciaria-salidas": "20", "terciaria-separacion": "1", "terciaria-primero": "0.5", "terciaria-diametro": "40",
                     "terciaria-pendiente": "0.01", "numero-emisores": "100", "separacion": "0.5", "primero": "0.5",
                     "diametro": "13.6", "k": "0.6325", "x": "0.5", "caudal-medio": "2", "cv": "0.05", "uniformidad": "0.9"}
PERFIL_COLUMNS = ["longitud", "numero-emisores", "separacion", "primero", "diametro", "rugosidad", "pendiente",
                  "conexion", "tamano", "fe", "k", "x", "caudal-nominal", "presion-nominal", "caudal-medio",
                  "presion-entrada", "presion-final", "alimentacion", "cv", "emisores-planta", "uniformidad"]


# perfil's results that are floats (laterales' fitted formulas and the
# connection rule's fe), the rest doubles.
PERFIL_FLOATS = ("fe", "ha_laterales", "hm_laterales", "hn_laterales", "dhl_laterales")


def fixed_decimals(column, cell, d):
    exact = float32(cell) if column in PERFIL_FLOATS else Decimal(float(cell.replace(",", ".")))
    return str(exact.quantize(Decimal(1).scaleb(-d), rounding=ROUND_HALF_EVEN))


def report_figures(text):
    """The report's figures: column -> (decimals, text shown)."""
    figures = {}
    for line in text.split("\n"):
        body = line[2:]
        for label, (column, d) in PERFIL_ROWS.items():
            if body.startswith(label) and len(line) >= 52 and (label != "Caudal medio (l/h)" or "Resultados" in text[:text.index(line)]):
                figures[column] = (d, line[40:52].strip())
                note = line[52:].strip()
                if column in ("h_min", "h_max") and note.startswith("emisor "):
                    emitter, x = note[len("emisor "):].split(", x = ")
                    figures["emisor_" + column] = ("int", emitter)
                    figures["x_" + column] = (2, x[:-2])
        if body.startswith("Uniformidad objetivo (%)"):
            note = line[52:].strip()
            margin = note.split(" ")[-1]
            figures["margen"] = (3, margin if note.startswith("se cumple") else "-" + margin)
        if line.startswith("Formulas ajustadas de laterales (ha = "):
            figures["ha_laterales"] = (4, line.split("(ha = ")[1].split(" m")[0])
        for label, column in (("hm, entrada (m)", "hm_laterales"), ("hn, minima (m)", "hn_laterales"), ("dHl (m)", "dhl_laterales")):
            if body.startswith(label):
                figures[column] = (3, line[28:40].strip())
    return figures


def perfil_case_row(arguments):
    """The arguments of a transcript as a table row, or None when they are
    not options with values that the table has as columns."""
    row, k = {}, 0
    while k < len(arguments):
        a = arguments[k]
        if not a.startswith("--"):
            return None
        if "=" in a:
            name, value = a[2:].split("=", 1)
            k += 1
        else:
            if k + 1 >= len(arguments):
                return None
            name, value = a[2:], arguments[k + 1]
            k += 2
        if name not in PERFIL_COLUMNS or name in row or value == "":
            return None
        row[name] = value
    return row


def perfil_reports(build, transcripts):
    folder = os.path.join(transcripts, "perfil")
    rows, expected = [], []
    for name in sorted(os.listdir(folder)):
        if not name.endswith(".args"):
            continue
        case = name[:-5]
        with open(os.path.join(folder, name), encoding="utf-8") as f:
            arguments = f.read().split("\n")[:-1]
        row = perfil_case_row(arguments)
        status = open(os.path.join(folder, case + ".status")).read().strip()
        if row is None or status == "2":
            continue
        if status == "0":
            with open(os.path.join(folder, case + ".out"), encoding="utf-8") as f:
                expected.append((case, report_figures(f.read()), None))
        else:
            line = open(os.path.join(folder, case + ".err"), encoding="utf-8").read().strip()
            # The option's refusal, its columns named without the dashes.
            line = line[len("perfil: "):].replace("; vease perfil --help", "")
            expected.append((case, None, line.replace("--", "")))
        rows.append(row)
    # The transcripts' values mix decimal points and commas: a tab table takes both.
    status, out, err = run(build, "perfil", ["--tabla"], table_bytes(PERFIL_COLUMNS, rows, "\t"))
    check(status == (1 if any(e[2] for e in expected) else 0), "perfil: status %d, %s" % (status, err))
    header, got = read_table(out, "\t")
    check(len(got) == len(rows), "perfil: %d rows out of %d" % (len(got), len(rows)))
    for row, (case, figures, error) in zip(got, expected):
        if error is not None:
            check(row["error"] == error, "perfil/%s: error %r, expected %r" % (case, row["error"], error))
            continue
        if not check(row["error"] == "", "perfil/%s: error %r" % (case, row["error"])):
            continue
        check(set(figures) <= set(row), "perfil/%s: columns missing" % case)
        for column, (d, shown_text) in figures.items():
            cell = row[column]
            if d == "int":
                got_text = str(int(cell))
            else:
                got_text = fixed_decimals(column, cell, d)
            check(got_text == shown_text, "perfil/%s: %s = %s shows %s, the report %s" % (case, column, cell, got_text, shown_text))
        # The feed point is a result only where the lateral is not fed from its end.
        check(("a" in figures) == (row["a"] != ""), "perfil/%s: a = %r" % (case, row["a"]))


# --- subunidad: its report's figures and pipes -------------------------------
SUBUNIDAD_COLUMNS = ["terciaria-salidas", "terciaria-separacion", "terciaria-primero", "terciaria-diametro",
                     "terciaria-tramos", "terciaria-pendiente", "terciaria-rugosidad", "longitud", "numero-emisores",
                     "separacion", "primero", "diametro", "rugosidad", "pendiente", "conexion", "tamano", "fe", "k",
                     "x", "caudal-nominal", "presion-nominal", "a-ambos-lados", "caudal-medio", "presion-entrada",
                     "cv", "emisores-planta", "uniformidad", "disenar", "catalogo", "tramos-max"]
SUBUNIDAD_ROWS = {  # label: (column, decimals), in the block of the results
    "Presion a la entrada (m)": ("h0", 4),
    "Caudal total (l/h)": ("caudal_total", 3),
    "Caudal medio (l/h)": ("caudal_medio", 4),
    "Numero de emisores": ("n", "int"),
    "Presion minima (m)": ("h_min", 4),
    "Presion maxima (m)": ("h_max", 4),
    "Caudal minimo (l/h)": ("q_min", 4),
    "Caudal maximo (l/h)": ("q_max", 4),
    "Emisores sin presion (h <= 0)": ("secos", "int"),
    "Variacion de caudal qvar (%)": ("qvar", 3),
    "Coeficiente de Christiansen CU (%)": ("cu", 3),
    "Uniformidad de emision EU (%)": ("eu", 3),
    "Variacion de presion (m)": ("dh", 4),
    "  en la terciaria, entre salidas (m)": ("dh_terciaria", 4),
    "  en un lateral, la mayor (m)": ("dh_lateral", 4),
    "Laterales: diametro (mm)": ("diametro_laterales", 4),
    "Terciaria: diametro (mm)": ("diametro_tramo1", 4),
    "Terciaria: longitud (m)": ("longitud_tramo1", 4),
    "Coste (precios del catalogo)": ("coste", 2),
    "Volumen interior de tuberia (m3)": ("volumen", 4),
}
for _k in (1, 2, 3):
    SUBUNIDAD_ROWS["Terciaria, tramo %d: diametro (mm)" % _k] = ("diametro_tramo%d" % _k, 4)
    SUBUNIDAD_ROWS["Terciaria, tramo %d: longitud (m)" % _k] = ("longitud_tramo%d" % _k, 4)


def report_fields(text):
    """The report's rows: label -> (value, note), from the results on."""
    fields = {}
    for line in text[text.index("\nResultados\n") if "\nResultados\n" in text else 0:].split("\n"):
        if len(line) >= 52 and line.startswith("  "):
            fields.setdefault(line[2:40].rstrip(), (line[40:52].strip(), line[52:].strip()))
    return fields


def subunidad_figures(text):
    """The report's figures: column -> (decimals, text shown)."""
    fields = report_fields(text)
    figures = {}
    for label, (column, d) in SUBUNIDAD_ROWS.items():
        if label in fields:
            figures[column] = (d, fields[label][0])
    for which in ("min", "max"):
        note = fields["Presion %s (m)" % ("minima" if which == "min" else "maxima")][1]
        for word, number in zip(("salida", "lado", "emisor"), note.split(", ")):
            figures["%s_h_%s" % (word, which)] = ("int", number[len(word) + 1:])
    share = fields["  en la terciaria, entre salidas (m)"][1]
    if share:
        figures["parte_terciaria"] = (3, share[:-2])
    note = fields["  en un lateral, la mayor (m)"][1].split(", ")
    if len(note) == 3:
        figures["parte_lateral"] = (3, note.pop(0)[:-2])
    figures["salida_dh_lateral"] = ("int", note[0][len("salida "):])
    figures["lado_dh_lateral"] = ("int", note[1][len("lado "):])
    if "Uniformidad objetivo (%)" in fields:
        note = fields["Uniformidad objetivo (%)"][1]
        figures["margen"] = (3, note.split(" ")[-1] if note.startswith("se cumple") else "-" + note.split(" ")[-1])
    for label, column in (("Laterales: diametro (mm)", "nominal_laterales"), ("Terciaria: diametro (mm)", "nominal_tramo1"),
                          ("Terciaria, tramo 1: diametro (mm)", "nominal_tramo1"), ("Terciaria, tramo 2: diametro (mm)", "nominal_tramo2"),
                          ("Terciaria, tramo 3: diametro (mm)", "nominal_tramo3")):
        if label in fields:
            figures[column] = ("text", fields[label][1][len("nominal "):])
    return figures


def shortfall_error(text):
    """The row's error of a design that meets nothing: the best reached and
    its pipes, from the program's shortfall report."""
    fields = report_fields(text)
    pipe = lambda label: fields[label][0] + " mm" + (" (" + fields[label][1] + ")" if fields[label][1] else "")
    line = ("ninguna eleccion del catalogo alcanza la uniformidad objetivo; la mejor, EU %s %%, con laterales de %s"
            % (fields["La mejor alcanzada, EU (%)"][0], pipe("Laterales: diametro (mm)")))
    if "Terciaria: diametro (mm)" in fields:
        return line + " y terciaria de " + pipe("Terciaria: diametro (mm)")
    k = 1
    while "Terciaria, tramo %d: diametro (mm)" % k in fields:
        line += (" y terciaria de " if k == 1 else ", ") + pipe("Terciaria, tramo %d: diametro (mm)" % k)
        line += " en %s m" % fields["Terciaria, tramo %d: longitud (m)" % k][0]
        k += 1
    return line


def subunidad_case_row(arguments):
    """The arguments of a transcript as a table row, or None when they are
    not options that the table has as columns."""
    row, k = {}, 0
    while k < len(arguments):
        a = arguments[k]
        if a == "--disenar":
            name, value = "disenar", "1"
            k += 1
        elif not a.startswith("--"):
            return None
        elif "=" in a:
            name, value = a[2:].split("=", 1)
            k += 1
        else:
            if k + 1 >= len(arguments):
                return None
            name, value = a[2:], arguments[k + 1]
            k += 2
        if name not in SUBUNIDAD_COLUMNS or name in row or value == "" or (name == "disenar" and value != "1"):
            return None
        row[name] = value
    return row


def check_figures(where, row, figures, floats=()):
    check(set(figures) <= set(row), "%s: columns missing" % where)
    for column, (d, shown_text) in figures.items():
        cell = row[column]
        if d == "text":
            got_text = cell
        elif d == "int":
            got_text = str(int(cell))
        else:
            got_text = fixed_decimals(column, cell, d)
        check(got_text == shown_text, "%s: %s = %s shows %s, the report %s" % (where, column, cell, got_text, shown_text))


def subunidad_reports(build, transcripts):
    """Every subunidad transcript whose options are columns as one row of a
    table run in the transcripts' folder (their catalogues are there): its
    figures as the report prints them, or its error as the program's line."""
    folder = os.path.join(transcripts, "subunidad")
    rows, expected = [], []
    for name in sorted(os.listdir(folder)):
        if not name.endswith(".args"):
            continue
        case = name[:-5]
        with open(os.path.join(folder, name), encoding="utf-8") as f:
            arguments = f.read().split("\n")[:-1]
        row = subunidad_case_row(arguments)
        status = open(os.path.join(folder, case + ".status")).read().strip()
        if row is None or status == "2":
            continue
        with open(os.path.join(folder, case + ".out"), encoding="utf-8") as f:
            out = f.read()
        if status == "0":
            expected.append((case, subunidad_figures(out), None))
        elif status == "4":
            expected.append((case, None, shortfall_error(out)))
        else:
            line = open(os.path.join(folder, case + ".err"), encoding="utf-8").read().strip()
            # The program's refusal, its columns named without the dashes.
            line = re.sub(r"--(?=[a-z])", "", line[len("subunidad: "):].replace("; vease subunidad --help", ""))
            expected.append((case, None, line))
        rows.append(row)
    check(len(rows) >= 30, "subunidad: %d transcripts as rows" % len(rows))
    # The transcripts' values mix decimal points and commas: a tab table takes both.
    status, out, err = run(build, "subunidad", ["--tabla"], table_bytes(SUBUNIDAD_COLUMNS, rows, "\t"), cwd=folder)
    check(status == (1 if any(e[2] for e in expected) else 0), "subunidad: status %d, %s" % (status, err))
    header, got = read_table(out, "\t")
    check(len(got) == len(rows), "subunidad: %d rows out of %d" % (len(got), len(rows)))
    for row, (case, figures, error) in zip(got, expected):
        if error is not None:
            check(row["error"] == error and row["h0"] == "", "subunidad/%s: error %r, expected %r" % (case, row["error"], error))
            continue
        if check(row["error"] == "", "subunidad/%s: error %r" % (case, row["error"])):
            check_figures("subunidad/" + case, row, figures)
            # A cost or a volume, as the report has one.
            check((row["coste"] == "") != (row["volumen"] == ""), "subunidad/%s: coste %r, volumen %r" % (case, row["coste"], row["volumen"]))


# --- the exact floats, against the x87 model --------------------------------
def shortest_float32(value):
    """The fewest significant digits that read back to the float."""
    for p in range(1, 10):
        text = "%.*g" % (p, value)
        if struct.unpack("<f", struct.pack("<f", float(text)))[0] == value:
            return p
    return 9


def significant_digits(text):
    mantissa = text.lower().split("e")[0].replace("-", "").replace(".", "").replace(",", "")
    return len(mantissa.strip("0")) or 1


def exact(build):
    import x87_model as m
    from fractions import Fraction
    f = m.f
    rep = m.Report()
    cases = [  # (row, model values)
        (lateral(1, 100, 1, 4, 10, 2, None, 13.6, 0),
         m.end_fed(f(100), f(1), f(4), f(10), ("in-line",), f(0), f(13.6), rep)),
        (lateral(1, 100, 1, 4, 10, 1, 2, 13.6, -0.005),
         m.end_fed(f(100), f(1), f(4), f(10), ("on-line", 2), f(-0.005), f(13.6), rep)),
        (lateral(1, 90, 0.3, 2, 10, 3, 0.5, 13.6, 0.01),
         m.end_fed(f(90), f(0.3), f(2), f(10), ("microtube", 0.5), f(0.01), f(13.6), rep)),
        (lateral(2, 100, 1, 4, 10, 2, None, 3.06, 0),
         m.end_fed_diameter(f(100), f(1), f(4), f(10), ("in-line",), f(0), f(3.06), rep)),
        (lateral(3, 100, 1, 4, 10, 2, None, 13.6, 0.01),
         m.intermediate(f(100), f(1), f(4), f(10), ("in-line",), f(0.01), f(13.6), rep)),
        (lateral(3, 100, 1, 4, 10, 2, None, 13.6, -0.01),
         m.intermediate(f(100), f(1), f(4), f(10), ("in-line",), f(-0.01), f(13.6), rep)),
    ]
    keys = dict(ql="ql", v="v", re="Re", f="f", j="J", fe="fe", coef_f="F", j_total="J_star", hf="hf", dhl="dHl",
                hm="hm", hn="hn", x="x", di="di")
    status, out, err = run(build, "laterales", ["--tabla"], table_bytes(HEADERS["laterales"], [c[0] for c in cases]))
    check(status == 0, "exact: laterales status %d %s" % (status, err))
    _, got = read_table(out, ",")
    for k, (row, (typed, model)) in enumerate(zip(got, cases)):
        for column, key in keys.items():
            if key not in model:
                continue
            cell = row[column]
            want = float(Fraction(model[key]))
            check(float32(cell) == Decimal(want), "exact laterales row %d: %s = %s, the model %r" % (k + 1, column, cell, want))
            check(significant_digits(cell) == shortest_float32(want),
                  "exact laterales row %d: %s = %s is not the shortest (%d digits)" % (k + 1, column, cell, shortest_float32(want)))
        check(int(row["n"]) == model["n"], "exact laterales row %d: n" % (k + 1))
    t = m.tolerances(f(0.9), f(0.05), f(4), 2, f(0.5), f(1.26))
    status, out, err = run(build, "tolerancias", ["--tabla"],
                           table_bytes(HEADERS["tolerancias"], [tolerance(0.9, 0.05, 4, 2, 0.5, 1.26)]))
    _, got = read_table(out, ",")
    for column, value in zip(("qns", "ha", "hns", "dh", "dhl"), t):
        want = float(Fraction(value))
        check(float32(got[0][column]) == Decimal(want), "exact tolerancias: %s = %s, the model %r" % (column, got[0][column], want))
        check(significant_digits(got[0][column]) == shortest_float32(want), "exact tolerancias: %s not the shortest" % column)


# --- formats -----------------------------------------------------------------
WORKED = b"1;100;1;4;10;2;;;13,6;;0"  # the worked lateral, ; with a decimal comma
WORKED_RESULTS = None


def formats(build):
    name = b"calculo;longitud;separacion;caudal;presion;conexion;tamano;fe;diametro;dhl_admisible;pendiente"
    status, out, _ = run(build, "laterales", ["--tabla"], name + b"\n" + WORKED + b"\n")
    check(status == 0, "formats: the worked lateral")
    _, reference = read_table(out, ";")
    reference = reference[0]
    check(screen_fields.fixed(float32(reference["hm"]), 7, 2) == "  12.24", "formats: hm of the worked lateral")
    results = ["qa", "n", "di", "ql", "v", "re", "f", "j", "coef_f", "j_total", "hf", "dhl", "hm", "hn", "regimen"]

    def same_results(row, where, mark):
        for c in results:
            want = reference[c].replace(",", mark)
            check(row[c] == want, "formats %s: %s = %r, expected %r" % (where, c, row[c], want))

    comma_names = name.replace(b";", b",")
    variants = [  # (where, input bytes, output separator, decimal mark)
        ("comma", comma_names + b"\n1,100,1,4,10,2,,,13.6,,0\n", ",", "."),
        ("tab", name.replace(b";", b"\t") + b"\n1\t100\t1\t4\t10\t2\t\t\t13.6\t\t0\n", "\t", "."),
        ("tab with decimal commas", name.replace(b";", b"\t") + b"\n1\t100\t1\t4\t10\t2\t\t\t13,6\t\t0\n", "\t", ","),
        ("BOM and CR LF", b"\xef\xbb\xbf" + name + b"\r\n" + WORKED + b"\r\n", ";", ","),
        ("no final line end", name + b"\n" + WORKED, ";", ","),
        ("quoted fields", name + b"\n\"1\";\"100\";1;\"4\";10;2;\"\";;\"13,6\";;\"0\"\n", ";", ","),
        ("empty lines", b"\n" + name + b"\n\n" + WORKED + b"\n\r\n", ";", ","),
        ("names in any case and order, with accents",
         "PENDIENTE;Diámetro;calculo;Longitud;SEPARACIÓN;caudal;presion;conexion\n0;13,6;1;100;1;4;10;2\n".encode("utf-8"), ";", ","),
        ("Latin-1 names", "pendiente;diámetro;calculo;longitud;separación;caudal;presión;conexión;tamaño\n0;13,6;1;100;1;4;10;2;\n".encode("latin-1"), ";", ","),
        ("blanks around names and values", b" calculo ; longitud;separacion;caudal;presion;conexion;diametro;pendiente\n 1 ; 100 ;1;4;10;2; 13,6 ;0\n", ";", ","),
    ]
    for where, data, sep, mark in variants:
        status, out, err = run(build, "laterales", ["--tabla"], data)
        if not check(status == 0, "formats %s: status %d %s" % (where, status, err)):
            continue
        header, rows = read_table(out, sep)
        check(len(rows) == 1, "formats %s: %d rows" % (where, len(rows)))
        same_results(rows[0], where, mark)
        check(header[-2:] == ["avisos", "error"], "formats %s: the header ends with avisos, error" % where)
    # The input columns as typed, quotes and separators kept: a quoted field
    # holding the separator, a doubled quote, a line end, in an empty column.
    data = name + b";\n" + WORKED + b";\"a;\"\"b\"\"\r\nc\"\n"
    status, out, err = run(build, "laterales", ["--tabla"], data)
    header, rows = read_table(out, ";")
    check(status == 0 and header[11] == "" and rows[0][""] == 'a;"b"\r\nc', "formats: a carried column as typed: %r %r" % (header, rows))
    # --separador overrides the input's convention, and a comma then needs quotes.
    for option, sep, mark in (("tab", "\t", ","), (",", ",", "."), (";", ";", ",")):
        status, out, _ = run(build, "laterales", ["--tabla", "-", "--separador", option], name + b"\n" + WORKED + b"\n")
        header, rows = read_table(out, sep)
        check(status == 0 and rows[0]["diametro"] == "13,6", "formats --separador %s: the cell as typed" % option)
        same_results(rows[0], "--separador " + option, mark)
    # Each row written as soon as it is computed: the first row's results come
    # out before the second row is typed.
    emulator = os.environ.get("RIEGO_EMULATOR")
    p = subprocess.Popen(([emulator] if emulator else []) + [program_path(build, "laterales"), "--tabla"],
                         stdin=subprocess.PIPE, stdout=subprocess.PIPE)
    p.stdin.write(name + b"\n" + WORKED + b"\n")
    p.stdin.flush()
    first = p.stdout.readline() + p.stdout.readline()
    p.stdin.write(WORKED + b"\n")
    p.stdin.close()
    rest = p.stdout.read()
    p.wait()
    check(first.count(b"\r\n") == 2 and b"12,243" in first and rest.count(b"\r\n") == 1, "formats: the first row streamed before the second was typed")


# --- row errors ----------------------------------------------------------------
def errors(build):
    header = HEADERS["laterales"]
    good = lateral(1, 100, 1, 4, 10, 2, None, 13.6, 0)
    bad = [  # (row changes, expected error)
        (dict(diametro=""), "diametro: falta el valor"),
        (dict(pendiente="llano"), 'pendiente: "llano" no es un numero real valido'),
        (dict(calculo="1.5"), 'calculo: "1.5" no es un numero entero valido'),
        (dict(calculo="4"), "calculo = 4 fuera de rango: debe ser 1, 2 o 3"),
        (dict(longitud="1e39"), 'longitud: "1e39" esta fuera del rango de los numeros reales de precision simple'),
        (dict(separacion="0"), "separacion = 0 fuera de rango: debe ser mayor que 0"),
        (dict(caudal="-4"), "caudal = -4 fuera de rango: debe ser mayor que 0"),
        (dict(longitud="0.5"), "longitud = 0.5 menor que separacion = 1: el lateral debe medir al menos una separacion"),
        (dict(conexion="1"), "tamano: falta el valor"),
        (dict(conexion="1", tamano="5"), "tamano = 5 fuera de rango: debe ser 1, 2 o 3"),
        (dict(conexion="3", fe="-0.1"), "fe = -0.1 fuera de rango: no puede ser negativo"),
        (dict(calculo="2"), "dhl_admisible: falta el valor"),
    ]
    rows = []
    for changes, _ in bad:
        rows += [good, dict(good, **changes)]
    rows.append(good)
    status, out, err = run(build, "laterales", ["--tabla"], table_bytes(header, rows))
    check(status == 1 and err == b"", "errors: status %d, stderr %r" % (status, err))
    _, got = read_table(out, ",")
    check(len(got) == len(rows), "errors: %d rows of %d" % (len(got), len(rows)))
    reference = got[0]
    for k, row in enumerate(got):
        typed = rows[k]
        check(all(row[h] == shown(typed.get(h)) for h in header if h != "fe"), "errors row %d: the input kept" % (k + 1))
        if k % 2 == 0:
            check(row["error"] == "" and row["hm"] == reference["hm"], "errors row %d: a good row computed" % (k + 1))
        else:
            want = bad[k // 2][1]
            check(row["error"] == want, "errors row %d: %r, expected %r" % (k + 1, row["error"], want))
            check(all(row[c] == "" for c in ("qa", "n", "di", "hm", "hn", "regimen")), "errors row %d: results left empty" % (k + 1))
    # What the reader refuses: a row with more filled fields than the
    # header, a row longer than 1 MB, a quote left open at the end.
    names = ",".join(header).encode()
    worked = b"1,100,1,4,10,2,,,13.6,,0"
    data = (names + b"\n" + worked + b",,7\n" + worked + b"\n1," + b"9" * (1 << 20) + b",1,4,10,2,,,13.6,,0\n" +
            worked + b"\n" + worked + b"," + b"," * 70000 + b"\n" + worked + b"\n" + worked + b",\"open\n")
    status, out, err = run(build, "laterales", ["--tabla"], data)
    _, got = read_table(out, ",")
    want = ["la fila tiene 13 campos y la cabecera 11", "", "la fila pasa de 1 MB (1048576 bytes)", "",
            "la fila tiene mas de 65536 campos", "", "comillas sin cerrar: la tabla acaba dentro de un campo"]
    check(status == 1 and [r["error"] for r in got] == want, "errors: the reader's row errors %r" % [r["error"] for r in got])
    check(all(got[k]["hm"] == reference["hm"] for k in (1, 3, 5)), "errors: the rows after them computed")
    check(got[2]["calculo"] == "" and got[2]["longitud"] == "", "errors: the long row's cells are not kept")
    # A perfil row whose boundary no head reaches (transcripts/perfil/vanishing_inlet_head)
    # between two that solve: its error, the next computed.
    flat = {"longitud": "100", "separacion": "1", "diametro": "13.6", "k": "1.26", "x": "0.5", "caudal-medio": "4"}
    vanishing = {"numero-emisores": "1000", "separacion": "0.3", "diametro": "13.6", "k": "1.1", "x": "0.55",
                 "pendiente": "0", "presion-entrada": "0.5"}
    status, out, err = run(build, "perfil", ["--tabla"], table_bytes(PERFIL_COLUMNS, [flat, vanishing, flat]))
    _, got = read_table(out, ",")
    check(status == 1 and err == b"" and [r["error"] for r in got] ==
          ["", "no se alcanza la presion de entrada pedida: las presiones se anulan antes del final del lateral", ""]
          and got[1]["h0"] == "" and got[0] == got[2], "errors: perfil's unreachable boundary %r" % [r["error"] for r in got])
    # subunidad: a lateral that no head reaches (transcripts/subunidad/vanishing_laterals),
    # a flag that is neither 0 nor 1, and a catalogue that is not there (its
    # path from the current folder), each between rows that compute.
    subunit = dict(SUBUNIT_REFERENCE)
    bad = [(dict(subunit, **{"terciaria-salidas": "2", "terciaria-primero": "1", "terciaria-pendiente": "", "numero-emisores": "1000",
                             "separacion": "0.3", "k": "1.1", "x": "0.55", "caudal-medio": "", "presion-entrada": "0.5",
                             "uniformidad": "", "cv": ""}),
            "no se alcanza la presion de la salida 1, lado 1: las presiones se anulan antes del final del lateral"),
           (dict(subunit, disenar="si"), 'disenar: "si" debe ser 0 o 1'),
           (dict(subunit, **{"disenar": "1", "terciaria-diametro": "", "diametro": "", "catalogo": "no-hay.csv"}),
            "no se pudo leer no-hay.csv")]
    rows = [subunit]
    for row, _ in bad:
        rows += [row, subunit]
    status, out, err = run(build, "subunidad", ["--tabla"], table_bytes(SUBUNIDAD_COLUMNS, rows))
    _, got = read_table(out, ",")
    want = [""] + [w for _, line in bad for w in (line, "")]
    check(status == 1 and err == b"" and [r["error"] for r in got] == want, "errors: subunidad's rows %r" % [r["error"] for r in got])
    check(all(r == got[0] for r in got[::2]) and all(r["h0"] == "" for r in got[1::2]), "errors: subunidad's good rows computed alike")


# --- faults ----------------------------------------------------------------------
def faults(build):
    """A row whose calculation faults, between two that do not: each program's
    fault matrix case whose values are in range, and the detecting build."""
    cases = [
        ("coeficientes", HEADERS["coeficientes"], coefficients(100, 1, 4, 2), coefficients("1e10", 1, 4, 2),
         "fallo aritmetico: conversion a entero fuera de rango"),
        ("coeficientes", HEADERS["coeficientes"], coefficients(100, 1, 4, 2), coefficients("3.2e-44", "3.2e-44", "3.2e-44", 2),
         "fallo aritmetico: desbordamiento"),
        ("laterales", HEADERS["laterales"], lateral(3, 100, 1, 4, 10, 2, None, 13.6, 0), lateral(3, 1, 1, "3e38", 10, 2, None, 13.6, 0),
         "fallo aritmetico: desbordamiento"),
        # The heads that run away (transcripts/perfil/runaway_heads).
        ("perfil", PERFIL_COLUMNS, {"longitud": "100", "separacion": "1", "diametro": "13.6", "k": "1.26", "x": "0.5", "caudal-medio": "4"},
         {"numero-emisores": "200000", "separacion": "1", "diametro": "13.6", "k": "1.265", "x": "0.5", "presion-final": "9"},
         "fallo aritmetico: desbordamiento"),
        # The flow of 1000 outlets through a manifold of a thousandth of a
        # millimetre: its heads overflow at every last outlet's head.
        ("subunidad", SUBUNIDAD_COLUMNS, SUBUNIT_REFERENCE,
         {"terciaria-salidas": "1000", "terciaria-separacion": "1", "terciaria-diametro": "1e-3", "numero-emisores": "10",
          "separacion": "1", "diametro": "13.6", "k": "1.265", "x": "0.5", "caudal-medio": "4"},
         "fallo aritmetico: desbordamiento"),
    ]
    for folder in (build, os.path.join(build, "detecting")):
        if not os.path.exists(program_path(folder, "coeficientes")):
            continue
        for program, header, good, faulty, words in cases:
            # WebAssembly keeps no floating-point flags: perfil's doubles, which
            # no software type computes there, show a fault only by its result.
            if program in ("perfil", "subunidad") and program_path(folder, program).endswith(".js"):
                words = "fallo aritmetico: resultado infinito o indeterminado"
            status, out, err = run(folder, program, ["--tabla"], table_bytes(header, [good, faulty, good]))
            where = "%s (%s)" % (program, folder)
            if not check(status == 1 and err == b"", "faults %s: status %d, %r" % (where, status, err)):
                continue
            _, got = read_table(out, ",")
            check([r["error"] for r in got] == ["", words, ""], "faults %s: errors %r" % (where, [r["error"] for r in got]))
            check(got[0] == got[2], "faults %s: the row after the fault as the row before" % where)
        # A search whose trials overflow on the way to the inlet
        # (transcripts/perfil/overflowing_trial_*) meets no fault: its row is
        # refused or solved as any other, and leaves nothing to the next.
        if not os.path.exists(program_path(folder, "perfil")):
            continue
        good = {"longitud": "100", "separacion": "1", "diametro": "13.6", "k": "1.26", "x": "0.5", "caudal-medio": "4"}
        vanishing = {"numero-emisores": "1000", "diametro": "10", "separacion": "0.2", "pendiente": "-0.05", "k": "1.1",
                     "x": "1", "presion-entrada": "30"}
        solved = {"numero-emisores": "500", "diametro": "16", "separacion": "2", "pendiente": "0", "k": "1.1", "x": "1",
                  "caudal-medio": "1"}
        status, out, err = run(folder, "perfil", ["--tabla"], table_bytes(PERFIL_COLUMNS, [good, vanishing, good, solved, good]))
        _, got = read_table(out, ",")
        where = "perfil (%s)" % folder
        line = "no se alcanza la presion de entrada pedida: las presiones se anulan antes del final del lateral"
        if check(status == 1 and err == b"" and [r["error"] for r in got] == ["", line, "", "", ""],
                 "faults %s: overflowing trials: status %d, %r" % (where, status, [r["error"] for r in got])):
            check(got[0] == got[2] == got[4] and "%.4f" % float(got[3]["h0"]) == "5.8684",
                  "faults %s: overflowing trials: the rows after them" % where)


# --- a spreadsheet's round trip ------------------------------------------------
def round_trip(build):
    subunit_round_trip(build)
    dialogue_round_trip(build)


def dialogue_round_trip(build):
    """Each program's template, as a spreadsheet fills and saves it (every
    field quoted), run with the table as its own output, read back."""
    added = {  # a second row, and a result of each row as its dialogue's screen shows it
        "tuberias": (dict(calculo="2", diametro="", perdida="5"), ("h", 7, 2, "  15.53"), ("di", 7, 1, "   20.3")),
        "tolerancias": (dict(cv="0"), ("qns", 7, 2, "   3.77"), ("qns", 7, 2, "   3.60")),
        "laterales": (dict(pendiente="0,01"), ("hm", 7, 2, "  12.24"), ("hm", 7, 2, "  12.74")),
        "coeficientes": (dict(conexion="2", tamano="", diametro=""), ("fe", 5, 2, "  .11"), ("fe", 5, 2, "  .23")),
    }
    with tempfile.TemporaryDirectory() as work:
        for program, (change, first, second) in added.items():
            path = os.path.join(work, program + ".csv")
            status, out, err = run(build, program, ["--plantilla", "--salida", path])
            check(status == 0 and out == b"" and err == b"", "round trip %s: --plantilla status %d %r" % (program, status, err))
            with open(path, newline="", encoding="latin-1") as f:
                reader = csv.DictReader(f, delimiter=";")
                rows = list(reader)
            check(reader.fieldnames == HEADERS[program] and len(rows) == 1, "round trip %s: the template %r" % (program, rows))
            rows.append(dict(rows[0], **change))
            with open(path, "w", newline="", encoding="latin-1") as f:
                w = csv.DictWriter(f, fieldnames=HEADERS[program], delimiter=";", quoting=csv.QUOTE_ALL)
                w.writeheader()
                w.writerows(rows)
            status, out, err = run(build, program, ["--tabla", path, "--salida", path])
            check(status == 0 and out == b"" and err == b"", "round trip %s: status %d %r" % (program, status, err))
            with open(path, newline="", encoding="latin-1") as f:
                back = list(csv.DictReader(f, delimiter=";"))
            if not check(len(back) == 2 and all(r["error"] == "" for r in back), "round trip %s: %r" % (program, back)):
                continue
            for row, (column, w, d, screen) in zip(back, (first, second)):
                check(screen_fields.fixed(float32(row[column]), w, d) == screen,
                      "round trip %s: %s = %s, the screen %r" % (program, column, row[column], screen))
            check(all(back[0][h] == rows[0][h] for h in HEADERS[program] if h != "fe"), "round trip %s: the input kept" % program)


def subunit_round_trip(build):
    """subunidad's template is the reference subunit: filled with a second
    row for its inlet head, saved by a spreadsheet, run in place, read
    back; both rows give the reference figures of the manual page."""
    with tempfile.TemporaryDirectory() as work:
        path = os.path.join(work, "subunidad.csv")
        status, out, err = run(build, "subunidad", ["--plantilla", "--salida", path])
        check(status == 0 and out == b"" and err == b"", "round trip subunidad: --plantilla status %d %r" % (status, err))
        with open(path, newline="", encoding="latin-1") as f:
            reader = csv.DictReader(f, delimiter=";")
            rows = list(reader)
        check(reader.fieldnames == SUBUNIDAD_COLUMNS and len(rows) == 1, "round trip subunidad: the template %r" % rows)
        rows.append(dict(rows[0], **{"caudal-medio": "", "presion-entrada": "10,6026", "cv": "", "uniformidad": ""}))
        with open(path, "w", newline="", encoding="latin-1") as f:
            w = csv.DictWriter(f, fieldnames=SUBUNIDAD_COLUMNS, delimiter=";", quoting=csv.QUOTE_ALL)
            w.writeheader()
            w.writerows(rows)
        status, out, err = run(build, "subunidad", ["--tabla", path, "--salida", path])
        check(status == 0 and out == b"" and err == b"", "round trip subunidad: status %d %r" % (status, err))
        with open(path, newline="", encoding="latin-1") as f:
            back = list(csv.DictReader(f, delimiter=";"))
        if not check(len(back) == 2 and all(r["error"] == "" for r in back), "round trip subunidad: %r" % back):
            return
        # The reference subunit: its inlet head, flow, outlet heads' ends, emitter flows, qvar, CU, EU.
        check_figures("round trip subunidad", back[0], {"h0": (4, "10.6026"), "caudal_total": (3, "4000.000"), "q_min": (4, "1.9742"),
                                                         "q_max": (4, "2.0565"), "qvar": (3, "4.002"), "cu": (3, "99.305"),
                                                         "eu": (3, "92.440"), "margen": (3, "2.440")})
        check_figures("round trip subunidad, inlet head", back[1], {"h0": (4, "10.6026"), "caudal_medio": (4, "2.0000")})
        check(all(back[k][h] == rows[k][h] for k in (0, 1) for h in SUBUNIDAD_COLUMNS), "round trip subunidad: the input kept")


# --- options --------------------------------------------------------------------
def templates(build):
    """--plantilla: the header and example row each manual page shows."""
    for program in ("laterales", "tuberias", "tolerancias", "coeficientes", "perfil", "subunidad"):
        status, out, err = run(build, program, ["--plantilla"])
        with open(os.path.join(HERE, "..", "man", program + ".1"), encoding="ascii") as f:
            page = f.read()
        lines = page[page.index(".SH TABLAS"):page.index('.SH "ESTADO DE SALIDA"')].split("\n")
        shown_lines = lines[lines.index(".nf") + 1:lines.index(".fi")]
        check(status == 0 and out.decode("latin-1").split("\r\n") == shown_lines + [""],
              "templates %s: %r, the manual %r" % (program, out, shown_lines))
        header, rows = read_table(out, ";")
        check(header == {"perfil": PERFIL_COLUMNS, "subunidad": SUBUNIDAD_COLUMNS}.get(program, HEADERS.get(program)),
              "templates %s: header" % program)
        # The example is a row that computes.
        status, out, err = run(build, program, ["--tabla"], out)
        _, rows = read_table(out, ";")
        check(status == 0 and len(rows) == 1 and rows[0]["error"] == "", "templates %s: the example computes" % program)


def options(build):
    names = ",".join(HEADERS["tuberias"]).encode() + b"\n1,1000,16,100,\n"
    usage = [  # (arguments, input, expected stderr)
        (["--tabla", "--plantilla"], b"", "tuberias: --tabla y --plantilla se excluyen; vease tuberias --help"),
        (["--tabla", "-", "--salida"], b"", "tuberias: --salida: falta su valor; vease tuberias --help"),
        (["--tabla", "--separador", "|"], b"", 'tuberias: --separador: "|" no es ; , ni tab; vease tuberias --help'),
        (["--tabla", "--bogus"], b"", 'tuberias: argumento desconocido: "--bogus"; vease tuberias --help'),
        (["--tabla"], b"calculo,caudal,diametro,longitud,presion\n",
         'tuberias: columna desconocida: "presion" (las columnas son calculo, caudal, diametro, longitud, perdida); vease tuberias --help'),
        (["--tabla"], b"calculo,Caudal,CAUDAL\n", 'tuberias: columna repetida: "CAUDAL"; vease tuberias --help'),
        (["--tabla"], b"", "tuberias: la tabla no tiene fila de cabecera; vease tuberias --help"),
    ]
    for args, data, want in usage:
        status, out, err = run(build, "tuberias", args, data)
        check(status == 64 and out == b"" and err.decode("latin-1").rstrip("\r\n") == want,
              "options %s: status %d, %r" % (args, status, err))
    with tempfile.TemporaryDirectory() as work:
        missing = os.path.join(work, "no-hay.csv")
        status, out, err = run(build, "tuberias", ["--tabla", missing])
        check(status == 3 and err.startswith(b"tuberias: no se pudo abrir ") and err.count(b"\n") == 1, "options: a missing table: %d %r" % (status, err))
        # An output that cannot be written leaves what was there.
        target = os.path.join(work, "sin-carpeta", "r.csv")
        status, out, err = run(build, "tuberias", ["--tabla", "-", "--salida", target], names)
        check(status == 3 and not os.path.exists(target), "options: an unwritable output: %d %r" % (status, err))
        kept = os.path.join(work, "kept.csv")
        with open(kept, "wb") as f:
            f.write(b"before\n")
        status, out, err = run(build, "tuberias", ["--tabla", "-", "--salida", kept], b"calculo,caudal,diametro,longitud,nada\n")
        check(status == 64 and open(kept, "rb").read() == b"before\n" and not os.path.exists(kept + ".tabla-tmp"),
              "options: a refused table leaves the output file as it was")
    if os.path.exists("/dev/full") and not os.environ.get("RIEGO_EMULATOR", "").endswith("wine_run.sh"):
        with open("/dev/full", "wb") as full:
            p = subprocess.run(([os.environ["RIEGO_EMULATOR"]] if os.environ.get("RIEGO_EMULATOR") else []) +
                               [program_path(build, "tuberias"), "--tabla"], input=names, stdout=full, stderr=subprocess.PIPE)
        check(p.returncode == 3 and p.stderr.startswith(b"tuberias: no se pudo escribir la salida: "), "options: a full disk: %d %r" % (p.returncode, p.stderr))


def main():
    what = sys.argv[1]
    if what == "dialogues":
        dialogues(sys.argv[2], sys.argv[3], sys.argv[4])
    else:
        {"exact": exact, "formats": formats, "errors": errors, "faults": faults, "round-trip": round_trip, "templates": templates,
         "options": options}[what](sys.argv[2])
    if FAILURES:
        print("%d failures" % len(FAILURES))
        sys.exit(1)
    print("ok")


if __name__ == "__main__":
    main()
