"""What the tests of the option-taking programs' files share: the failures
kept and printed, and a program run (under RIEGO_EMULATOR when it is set)
with nothing on its standard input."""
import os
import subprocess

emulator = os.environ.get('RIEGO_EMULATOR')
failures = []


def fail(message):
    failures.append(message)
    print('FAIL:', message)


def run(exe, args, emulated=True):
    command = ([emulator] if emulator and emulated else []) + [exe] + args
    return subprocess.run(command, stdin=subprocess.DEVNULL, capture_output=True)


def unwritable_files(program, name, args, work, options):
    """A file that cannot be written: a folder that is not there, and a
    path that is a folder (the first and second of `options`): status 3,
    one line, no report, nothing left behind in `work`."""
    import os.path
    os.makedirs(os.path.join(work, 'folder'), exist_ok=True)
    for option, target in ((options[0], os.path.join(work, 'no', 'such', 'x.svg')),
                           (options[1], os.path.join(work, 'folder'))):
        before = sorted(os.listdir(work))
        r = run(program, args + [option, target])
        err = r.stderr.decode('latin-1')
        if r.returncode != 3 or r.stdout or err.count('\n') != 1 or not err.startswith(name + ': no se pudo escribir '):
            fail(f'{option} {target}: status {r.returncode}, stdout {len(r.stdout)} bytes, stderr {err!r}')
        if sorted(os.listdir(work)) != before:
            fail(f'{option} {target}: left {set(os.listdir(work)) - set(before)}')


def same_as_native(native, name, args, files, report):
    """Under an emulator: the build machine's program, run on the same
    arguments for each (path, option) of `files`, writes the same bytes and
    prints the same report."""
    for path, option in files:
        mine = path + '.native'
        n = run(native, args + [option, mine], emulated=False)
        if n.returncode != 0 or open(mine, 'rb').read() != open(path, 'rb').read():
            fail(f'{path}: not the same bytes as the build machine\'s {name}')
        if n.stdout != report:
            fail(f'{args}: the report differs from the build machine\'s')
