"""The files of one transcript case, as the transcript writers of the
option programs (perfil, subunidad) lay them out in their folder:
<case>.args (one argument a line), <case>.out (the exact standard output),
<case>.status and, for a case that ends with a line on standard error,
<case>.err. A case written again without that line loses its old .err."""
import os


def write_case(folder, name, args, out, status, err=None):
    base = os.path.join(folder, name)
    with open(base + '.args', 'w') as f:
        f.write(''.join(a + '\n' for a in args))
    with open(base + '.out', 'w') as f:
        f.write(out)
    with open(base + '.status', 'w') as f:
        f.write(f'{status}\n')
    if err is not None:
        with open(base + '.err', 'w') as f:
            f.write(err + '\n')
    elif os.path.exists(base + '.err'):
        os.remove(base + '.err')
