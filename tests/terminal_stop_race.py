#!/usr/bin/env python3
"""Ctrl-Z typed just after the Enter of a pause's command, in tuberias at a
pseudo-terminal: at every delay the program and the terminal go on once the
stop is continued, and no process of the command is left.

The stop (byte 0x1a, the terminal's suspend character) is written a few
hundredths of a millisecond to a few milliseconds after the line, so that it
reaches the program while it starts the command's shell, while the shell
runs, and after. Two parents: an interactive shell with job control, which
reports the stopped job and continues it with fg, and a shell without job
control, under which the program continues its command itself.

Usage: terminal_stop_race.py PROGRAM [ROUNDS_PER_DELAY [SECONDS_FOR_A_FREEZE]]
"""
import os
import pty
import select
import signal
import sys
import termios
import time

program = sys.argv[1]
rounds_per_delay = int(sys.argv[2]) if len(sys.argv) > 2 else 2
freeze_seconds = float(sys.argv[3]) if len(sys.argv) > 3 else 15.0
# Milliseconds from the Enter to the stop.
delays_ms = [0.0, 0.05, 0.1, 0.15, 0.2, 0.25, 0.3, 0.5, 1.0, 2.0, 5.0]

failures = 0


def fail(text):
    global failures
    failures += 1
    print("FAIL:", text, flush=True)


def stat_fields(pid):
    """(state, ppid, process group, session) of a process, or None."""
    try:
        with open(f"/proc/{pid}/stat") as f:
            rest = f.read().rsplit(")", 1)[1].split()
    except OSError:
        return None
    return rest[0], int(rest[1]), int(rest[2]), int(rest[3])


def live_in_session(session):
    """The processes of a session that have not ended (zombies have)."""
    found = []
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            fields = stat_fields(int(entry))
            if fields and fields[3] == session and fields[0] not in "ZX":
                found.append(int(entry))
    return found


class Terminal:
    """A pseudo-terminal with one session in it, and everything it showed."""

    def __init__(self, argv):
        self.pid, self.master = pty.fork()
        if self.pid == 0:
            # NOFLSH: the suspend character would throw away the typed line
            # and the screen not yet read; with it kept, what the test
            # reads is all that was typed and shown.
            modes = termios.tcgetattr(0)
            modes[3] |= termios.NOFLSH
            termios.tcsetattr(0, termios.TCSANOW, modes)
            os.environ["TERM"] = "dumb"
            os.execvp(argv[0], argv)
        self.shown = b""

    def pump(self, seconds):
        end = time.monotonic() + seconds
        while True:
            left = end - time.monotonic()
            if left <= 0:
                return
            ready, _, _ = select.select([self.master], [], [], left)
            if not ready:
                return
            try:
                data = os.read(self.master, 65536)
            except OSError:  # the session has ended
                return
            if not data:
                return
            self.shown += data

    def wait_for(self, text, since, seconds):
        """True once `text` has been shown after offset `since`."""
        end = time.monotonic() + seconds
        while text.encode() not in self.shown[since:]:
            if time.monotonic() >= end:
                return False
            self.pump(0.02)
        return True

    def type(self, text):
        os.write(self.master, text.encode())

    def close(self):
        os.close(self.master)
        try:
            os.waitpid(self.pid, 0)
        except ChildProcessError:
            pass


def program_pid(term):
    """The program: the child of the session's shell, with or without job control."""
    for _ in range(200):
        for pid in live_in_session(term.pid):
            fields = stat_fields(pid)
            if fields and fields[1] == term.pid:
                return pid
        time.sleep(0.01)
    return None


def show_state(term, since):
    """What a failure leaves: the screen since the line, and the session's processes."""
    print("  screen:", repr(term.shown[since:][-600:]))
    for pid in live_in_session(term.pid):
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as f:
                argv = f.read().replace(b"\0", b" ").decode(errors="replace")
            with open(f"/proc/{pid}/wchan") as f:
                where = f.read()
        except OSError:
            continue
        state, ppid, group, _ = stat_fields(pid) or ("?", 0, 0, 0)
        print(f"  {pid} {state} parent {ppid} group {group} in {where}: {argv}")


def continue_stopped(term):
    """After a freeze: every stopped process of the session is continued, so
    that the rounds after it can still be counted."""
    for pid in live_in_session(term.pid):
        fields = stat_fields(pid)
        if fields and fields[0] == "T":
            os.kill(pid, signal.SIGCONT)


def one_round(term, delay_ms, job_control, program, outcomes):
    """A pause, its command, the stop after `delay_ms`, the continue; False
    when the program is lost for the rounds after it."""
    since = len(term.shown)
    term.type("2\r")
    if not term.wait_for("longitud(m) de la tuberia=", since, 10):
        fail("no question of case 2")
        return False
    since = len(term.shown)
    term.type("1000 0.000001 100\r")
    if not term.wait_for("root must be bracketed for zbrent", since, 10):
        fail("no pause")
        return False
    term.pump(0.05)  # the program waits at the pause
    since = len(term.shown)
    term.type("true\r")
    start = time.perf_counter()
    while time.perf_counter() - start < delay_ms / 1000:
        pass
    term.type("\x1a")
    # The stop has reached whatever it reaches; a stopped job is continued.
    term.pump(0.3)
    if job_control and b"Stopped" in term.shown[since:]:
        outcomes["stopped"] += 1
        term.type("fg\r")
    if not term.wait_for("    3- Salida", since, freeze_seconds):
        fail(f"frozen with the stop {delay_ms} ms after the line")
        show_state(term, since)
        outcomes["frozen"] += 1
        continue_stopped(term)
        term.pump(0.3)
        if job_control and b"Stopped" in term.shown[since:].rsplit(b"fg", 1)[-1]:
            term.type("fg\r")
        if not term.wait_for("    3- Salida", since, 10):
            return False
    # Back at the menu: the program alone, its command and guard all ended.
    term.pump(0.05)
    left = [p for p in live_in_session(term.pid) if p not in (term.pid, program)]
    for _ in range(100):
        if not left:
            break
        time.sleep(0.02)
        left = [p for p in live_in_session(term.pid) if p not in (term.pid, program)]
    if left:
        fail(f"processes left after the command ({delay_ms} ms): {left}")
    return True


def run(parent, job_control):
    print(f"-- {parent}", flush=True)
    if job_control:
        term = Terminal(["env", "PS1=$ ", "bash", "--norc", "--noprofile", "--noediting", "-i"])
        if not term.wait_for("$ ", 0, 10):
            fail("no prompt")
        term.type(program + "\r")
    else:
        term = Terminal(["sh", "-c", '"$0"; echo "[exit $?]"', program])
    if not term.wait_for("    3- Salida", 0, 10):
        fail("no menu")
        return
    pid = program_pid(term)
    outcomes = {"stopped": 0, "frozen": 0}
    tries = 0
    for delay in [d for d in delays_ms for _ in range(rounds_per_delay)]:
        tries += 1
        if not one_round(term, delay, job_control, pid, outcomes):
            fail("the program was lost")
            for p in live_in_session(term.pid):
                os.kill(p, signal.SIGKILL)
            term.close()
            return
    print(f"{parent}: {tries} tries at {len(delays_ms)} delays; " +
          ", ".join(f"{n} {what}" for what, n in outcomes.items()), flush=True)
    since = len(term.shown)
    term.type("3\r")
    if not term.wait_for("Stop - Program terminated.", since, 10):
        fail("the program did not end")
    if job_control:
        term.type('echo "[exit $?]"\r')
    if not term.wait_for("[exit 0]", since, 10):
        fail("the program did not end with status 0")
    if job_control:
        term.type("exit\r")
    term.pump(0.5)
    left = live_in_session(term.pid)
    for _ in range(100):
        if not left:
            break
        time.sleep(0.02)
        left = live_in_session(term.pid)
    if left:
        fail(f"processes of the session left at its end: {left}")
        for p in left:
            os.kill(p, signal.SIGKILL)
    term.close()


for parent, job_control in (("a shell with job control", True), ("a parent without job control", False)):
    run(parent, job_control)

if failures == 0:
    print("Ctrl-Z after a pause's line as expected")
sys.exit(1 if failures else 0)
