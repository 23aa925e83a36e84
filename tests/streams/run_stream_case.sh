#!/usr/bin/env bash
# Runs one whole-program case under unusual standard streams: <case>.how
# names the way (see with_streams.cpp), <case>.in the typed lines, <case>.out
# the exact standard output, <case>.status the exit status, <case>.err the
# exact standard error (empty for none). The program runs in an empty
# directory, which it must leave empty: no line of an answer file may run
# as a command. The program runs under $RIEGO_EMULATOR when it is set (wine
# for the Windows build). A Windows program's standard error is
# <case>.windows.err where the system's text of the failure is not the
# POSIX one: wine reads a directory as ERROR_INVALID_FUNCTION ("Invalid
# function"), and a program it starts without standard input finds a
# directory there.
set -u
harness=$1
program=$2
case=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/cwd"

expected_err=$case.err
case $program in *.exe) [ -f "$case.windows.err" ] && expected_err=$case.windows.err ;; esac

how=$(cat "$case.how")
(cd "$work/cwd" && "$harness" "$how" "$case.in" "$work/out" ${RIEGO_EMULATOR:+"$RIEGO_EMULATOR"} "$program" 2>"$work/err")
status=$?
if [ "$status" = 77 ]; then echo "the harness cannot make these streams here"; exit 77; fi
failed=0
if ! cmp -s "$case.out" "$work/out"; then
  echo "standard output differs (expected, then actual):"
  diff <(od -c "$case.out") <(od -c "$work/out") | head -40
  failed=1
fi
if [ "$status" != "$(cat "$case.status")" ]; then
  echo "exit status $status, expected $(cat "$case.status")"; failed=1
fi
if ! cmp -s "$expected_err" "$work/err"; then
  echo "standard error differs: expected"; cat "$expected_err"; echo "got"; cat "$work/err"; failed=1
fi
if [ -n "$(ls -A "$work/cwd")" ]; then
  echo "the run left files behind (a line ran as a command):"; ls -A "$work/cwd"; failed=1
fi
exit $failed
