#!/usr/bin/env bash
# Runs one whole-program case: feeds <case>.in to the program (with the
# arguments of <case>.args, when there is one) and compares
# standard output byte for byte with <case>.out and the exit status with
# <case>.status. A run that fails must leave exactly one line on standard
# error, naming the program; a case may give that line in <case>.err.
# The program runs under $RIEGO_EMULATOR when it is set (wine for the
# Windows build).
set -u
program=$1
# Both made absolute: the case runs from its own folder.
case $program in */*) program=$(cd "$(dirname "$program")" && pwd)/$(basename "$program") ;; esac
case=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
name=$(basename "$program" .exe); name=${name%.js}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A program that takes options (perfil) has <case>.args, one argument a
# line, and reads nothing unless the case has a <case>.in.
arguments=()
if [ -f "$case.args" ]; then
  while IFS= read -r line; do arguments+=("$line"); done <"$case.args"
fi
input=/dev/null
[ -f "$case.in" ] && input=$case.in
# From the case's folder, so that a case names its files (a catalogue) there.
cd "$(dirname "$case")" || exit 1
${RIEGO_EMULATOR:+"$RIEGO_EMULATOR"} "$program" ${arguments[@]+"${arguments[@]}"} <"$input" >"$work/out" 2>"$work/err"
status=$?
expected_status=$(cat "$case.status")
failed=0

if ! cmp -s "$case.out" "$work/out"; then
  echo "standard output differs (expected, then actual):"
  diff <(od -c "$case.out") <(od -c "$work/out") | head -40
  failed=1
fi
if [ "$status" != "$expected_status" ]; then
  echo "exit status $status, expected $expected_status"
  failed=1
fi
if [ "$expected_status" = 0 ]; then
  if [ -s "$work/err" ]; then
    echo "unexpected standard error:"; cat "$work/err"; failed=1
  fi
else
  lines=$(wc -l <"$work/err")
  if [ "$lines" != 1 ] || [ "$(head -c $((${#name} + 2)) "$work/err")" != "$name: " ]; then
    echo "standard error must be one line starting with '$name: ', got:"; cat "$work/err"; failed=1
  fi
  if [ -f "$case.err" ] && ! cmp -s "$case.err" "$work/err"; then
    echo "standard error differs: expected"; cat "$case.err"; echo "got"; cat "$work/err"; failed=1
  fi
fi
exit $failed
