#!/usr/bin/env bash
# Runs one whole-program case: feeds <case>.in to the program and compares
# standard output byte for byte with <case>.out and the exit status with
# <case>.status. A run that fails must leave exactly one line on standard
# error, naming the program; a case may give that line in <case>.err.
# The program runs under $RIEGO_EMULATOR when it is set (wine for the
# Windows build).
set -u
program=$1
case=$2
name=$(basename "$program" .exe)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

${RIEGO_EMULATOR:+"$RIEGO_EMULATOR"} "$program" <"$case.in" >"$work/out" 2>"$work/err"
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
