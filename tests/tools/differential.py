#!/usr/bin/env python3
"""Differential check of two builds of the suite: the same random keyboard
scripts are fed to each program of both builds, and standard output (byte for
byte), the exit status and the program's own lines on standard error must be
the same.

A script follows a program's dialogue with answers that make sense (menu
choices, lengths, flows, diameters, slopes in their usual ranges, written in
the ways the reader takes: decimals, exponents, commas, several lines, "/",
nulls, r*v) and, now and then, junk: a text for a number, a decimal for an
integer, zeros and negative values, values out of range, empty lines, CRLF
line ends, a Ctrl-Z line, or the end of the file in mid-dialogue. A pause
takes whatever line comes next, so a script may drift from the dialogue; both
builds drift alike. Multi-character lines never start with a letter, so a
line that a pause hands to the shell runs nothing.

usage: differential.py [--scripts N] [--jobs N] [--seed N] [--keep DIR]
                       FIRST_BUILD SECOND_BUILD [PROGRAM...]

A build is its build directory (<build>/<program>/<program>[.exe]); a
Windows build's programs run under tests/windows/wine_run.sh. Exit status 0
when no script tells the builds apart.
"""

import argparse
import concurrent.futures
import os
import random
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
WINE_RUN = os.path.join(HERE, "..", "windows", "wine_run.sh")
PROGRAMS = ["laterales", "tuberias", "tolerancias", "coeficientes"]
PAUSE_TEXTS = [b"Fuera de intervalo", b"Numero maximo de iteraciones", b"root must be bracketed",
               b"maximum iterations", b"numero maximo de iteraciones"]


def command_of(build, program):
    base = os.path.join(build, program, program)
    if os.path.exists(base + ".exe"):
        return [WINE_RUN, base + ".exe"]
    return [base]


class Script:
    """The lines of one keyboard script, drawn from one random generator."""

    def __init__(self, rng):
        self.rng = rng
        self.lines = []
        self.line_end = b"\r\n" if rng.random() < 0.15 else b"\n"

    def real(self, low, high):
        r = self.rng
        v = r.uniform(low, high)
        form = r.random()
        if form < 0.5:
            return "%.*f" % (r.randint(0, 4), v)
        if form < 0.7:
            return "%g" % v
        if form < 0.85:
            return "%.3E" % v
        return repr(round(v, r.randint(0, 8)))

    def junk(self):
        return self.rng.choice([
            "x", "2.5", "1.5e", "'a'", '"7"', "0", "-1", "1e40", "-3.4e39", "99999999999", "16#ZZ",
            "0*3", "2*3*4", "--1", "1..2", ".", "+", "+e5", "", "   ", "\t", "/", ",", ",,", "1\x1a",
            "\x1a", "37#1", "#", "1d0",
        ])

    def answer(self, values, junk=0.04):
        """One answer: the values on one line, on several, or with reuse forms."""
        r = self.rng
        if r.random() < junk:
            self.lines.append(self.junk())
            return
        form = r.random()
        if form < 0.6 or len(values) == 1:
            self.lines.append((" " if r.random() < 0.8 else ",").join(values))
        elif form < 0.75:
            self.lines.extend(values)
        elif form < 0.85:
            self.lines.append(", ".join(values[:-1]) + " /")
        elif form < 0.93:
            k = r.randrange(len(values))
            self.lines.append(",".join("" if i == k else v for i, v in enumerate(values)))
        else:
            self.lines.append("%d*%s" % (len(values), values[0]))
        if r.random() < 0.05:
            self.lines.append("")  # an empty line supplies nothing

    def choice(self, choices, junk=0.03):
        """A menu answer, now and then junk; returns the line."""
        r = self.rng
        self.lines.append(self.junk() if r.random() < junk else str(r.choice(choices)))
        return self.lines[-1]

    def text(self):
        lines = self.lines
        if self.rng.random() < 0.1 and lines:
            lines = lines[: self.rng.randrange(len(lines))]  # the input ends in mid-dialogue
        data = b"".join(line.encode("latin-1") + self.line_end for line in lines)
        if self.rng.random() < 0.05 and data:
            data = data[:-1]  # no line end after the last line
        return data


def connection(s, with_diameter):
    kind = s.choice([1, 1, 2, 2, 3, 4])
    if kind == "1":
        s.choice([1, 2, 3, 3, 0, 5])
        if with_diameter:
            s.answer([s.real(4, 40)])
    elif kind == "3":
        s.answer([s.real(0, 1.5)])


def lateral_data(s):
    s.answer([s.real(5, 400), s.real(0.1, 3) if s.rng.random() < 0.97 else "0", s.real(0.5, 12), s.real(3, 30)])
    connection(s, with_diameter=False)


def slope(s):
    r = s.rng.random()
    if r < 0.2:
        return "0"
    if r < 0.6:
        return s.real(0, 0.05)
    return "-" + s.real(0, 0.08)


def laterales(s):
    for _ in range(s.rng.randint(1, 4)):
        top = s.choice([1, 1, 2, 2, 3, 5])
        if top == "3":
            return
        if top == "1":
            sub = s.choice([1, 2, 2, 3, 0])
            if sub == "3":
                return
            lateral_data(s)
            if sub == "2":
                s.answer([s.real(0.1, 8), slope(s)])
            else:
                s.answer([s.real(4, 40), slope(s)])
        elif top == "2":
            lateral_data(s)
            s.answer([s.real(4, 40), slope(s)])
        for _ in range(s.rng.choice([0, 0, 1, 2])):
            s.lines.append("")  # Enter at a pause
        s.lines.append("" if s.rng.random() < 0.9 else "1")  # the continue line
    s.choice([3])


def tuberias(s):
    for _ in range(s.rng.randint(1, 5)):
        top = s.choice([1, 1, 2, 2, 3, 7])
        if top == "3":
            return
        if top == "1":
            s.answer([s.real(10, 60000), s.real(5, 250), s.real(1, 3000)])
        elif top == "2":
            s.answer([s.real(10, 60000), s.real(0.05, 80), s.real(1, 3000)])
        for _ in range(s.rng.choice([0, 0, 0, 1, 2])):
            s.lines.append("")
    s.choice([3])


def tolerancias(s):
    s.answer([s.real(0.6, 0.98)])
    s.answer([s.real(0.01, 0.15)])
    s.answer([s.real(0.5, 12)])
    s.choice([1, 1, 2, 2, 3, 4, 0])
    s.answer([s.real(0.3, 1.1), s.real(0.2, 4)])


def coeficientes(s):
    s.answer([s.real(5, 400), s.real(0.1, 3), s.real(0.5, 12)])
    connection(s, with_diameter=True)


DIALOGUES = {"laterales": laterales, "tuberias": tuberias, "tolerancias": tolerancias,
             "coeficientes": coeficientes}


def script_for(program, seed, n):
    s = Script(random.Random("%s %d %d" % (program, seed, n)))
    DIALOGUES[program](s)
    if s.rng.random() < 0.1:
        s.lines.extend(s.junk() for _ in range(s.rng.randint(1, 3)))
    return s.text()


def own_error_lines(program, err):
    prefix = program.encode() + b": "
    return [line for line in err.split(b"\n") if line.startswith(prefix)]


def run(command, data):
    p = subprocess.run(command, input=data, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=120)
    return p.stdout, p.returncode, p.stderr


def check(task):
    program, n, first, second, seed = task
    data = script_for(program, seed, n)
    a = run(first, data)
    b = run(second, data)
    same = a[0] == b[0] and a[1] == b[1] and own_error_lines(program, a[2]) == own_error_lines(program, b[2])
    pauses = sum(a[0].count(t) for t in PAUSE_TEXTS)
    return program, n, data, a, b, same, pauses


def first_difference(x, y):
    for i, (p, q) in enumerate(zip(x.split(b"\n"), y.split(b"\n"))):
        if p != q:
            return "line %d: %r / %r" % (i + 1, p, q)
    return "one output is longer: %d / %d bytes" % (len(x), len(y))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--scripts", type=int, default=2000, help="scripts per program (2000)")
    parser.add_argument("--jobs", type=int, default=6, help="scripts run at once (6)")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--keep", help="directory for the scripts and outputs that differ")
    parser.add_argument("first")
    parser.add_argument("second")
    parser.add_argument("programs", nargs="*")
    args = parser.parse_args()
    programs = args.programs or [p for p in PROGRAMS if os.path.exists(command_of(args.first, p)[-1])]

    tasks = [(p, n, command_of(args.first, p), command_of(args.second, p), args.seed)
             for p in programs for n in range(args.scripts)]
    tally = {p: {"scripts": 0, "differ": 0, "status": {}, "pauses": 0} for p in programs}
    differences = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        for program, n, data, a, b, same, pauses in pool.map(check, tasks):
            t = tally[program]
            t["scripts"] += 1
            t["status"][a[1]] = t["status"].get(a[1], 0) + 1
            t["pauses"] += pauses
            if not same:
                t["differ"] += 1
                differences.append((program, n, data, a, b))

    print("%-13s %8s %8s  %-30s %s" % ("program", "scripts", "differ", "exit statuses (first build)", "pauses"))
    for p in programs:
        t = tally[p]
        statuses = " ".join("%s:%d" % (k, v) for k, v in sorted(t["status"].items()))
        print("%-13s %8d %8d  %-30s %d" % (p, t["scripts"], t["differ"], statuses, t["pauses"]))
    for program, n, data, a, b in differences[:20]:
        what = []
        if a[0] != b[0]:
            what.append("stdout " + first_difference(a[0], b[0]))
        if a[1] != b[1]:
            what.append("status %d / %d" % (a[1], b[1]))
        if own_error_lines(program, a[2]) != own_error_lines(program, b[2]):
            what.append("stderr %r / %r" % (own_error_lines(program, a[2]), own_error_lines(program, b[2])))
        print("%s script %d: %s" % (program, n, "; ".join(what)))
        if args.keep:
            os.makedirs(args.keep, exist_ok=True)
            base = os.path.join(args.keep, "%s-%d" % (program, n))
            for suffix, content in ((".in", data), (".first.out", a[0]), (".second.out", b[0]),
                                    (".first.err", a[2]), (".second.err", b[2])):
                with open(base + suffix, "wb") as f:
                    f.write(content)
    return 1 if differences else 0


if __name__ == "__main__":
    sys.exit(main())
