#!/usr/bin/env bash
# Runs a Windows program of the build under wine: the cross-compiling
# emulator of the windows preset, and the prefix the test scripts put before
# a program (RIEGO_EMULATOR).
#
# The wine prefix is the build's own (build/windows/wine, or $RIEGO_WINEPREFIX),
# made once on first use; concurrent first runs wait for the one making it
# (the lock, fd 9, is never handed to wine: its server would hold it).
# wine's own diagnostics stay off, so standard error is the program's.
#
# usage: wine_run.sh PROGRAM.exe [ARGUMENT...]
#        wine_run.sh            (only makes the prefix)
set -u
source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
export WINEPREFIX=${RIEGO_WINEPREFIX:-$source_dir/build/windows/wine}
export WINEDEBUG=${RIEGO_WINEDEBUG:--all}  # RIEGO_WINEDEBUG=err+all to see why wine fails
export WINEDLLOVERRIDES="mscoree,mshtml="  # no .NET or Gecko installer at prefix creation
# wine turns the Unix arguments into Windows' wide characters by the locale's
# character set, and in the C locale strips the eighth bit of every byte: a
# UTF-8 locale hands a Windows program what a person would have typed.
export LC_ALL=C.UTF-8

if [ ! -f "$WINEPREFIX/.made" ]; then
  mkdir -p "$WINEPREFIX"
  (
    flock 9
    if [ ! -f "$WINEPREFIX/.made" ]; then
      setarch "$(uname -m)" --addr-no-randomize wineboot --init >/dev/null 2>&1 </dev/null 9>&- &&
        wineserver --wait 9>&- && touch "$WINEPREFIX/.made" ||
        { echo "wine_run.sh: could not make the wine prefix $WINEPREFIX" >&2; exit 1; }
    fi
  ) 9>"$WINEPREFIX.lock" || exit 1
fi
# One wine server for a whole run of tests: by default it ends as soon as
# its last program does, and a program started while it is ending fails
# ("wine client error:0: recvmsg: Connection reset by peer"). This one stays
# 60 s after the last program. Its first program starts wine's services,
# which live as long as the server and keep that program's output open:
# here a program with no output starts them, so that a test's output ends
# with its program. When a server is running already, nothing happens.
(
  flock 9
  if wineserver --persistent=60 </dev/null >/dev/null 2>&1 9>&-; then
    setarch "$(uname -m)" --addr-no-randomize wine cmd.exe /c exit </dev/null >/dev/null 2>&1 9>&-
  fi
) 9>"$WINEPREFIX.lock"
[ $# -gt 0 ] || exit 0
# Without address-space randomisation: now and then (about once in 8 000
# starts here) the kernel puts something where wine must map the shared
# user data, and wine fails to start ("failed to map the shared user data:
# c0000018", status 1, no output).
exec setarch "$(uname -m)" --addr-no-randomize wine "$@"
