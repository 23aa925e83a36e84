#!/usr/bin/env bash
# The fault matrix: every arithmetic fault of the suite, each named with the
# transcript that shows it. Each must end with exit status 2, one line on
# standard error naming the program and the fault, and standard output
# exactly as its transcript gives it, up to the fault; and that line as the
# transcript gives it, when it does (<case>.err). Arguments after the first
# three are a command to run each program under (valgrind). The programs run
# under $RIEGO_EMULATOR when it is set (wine for the Windows build, whose
# programs are <program>.exe; qemu for the ARM build).
set -u
bin=$1 cases=$2 table=$3
shift 3
runner=("$@")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0 runs=0
while IFS='|' read -r fault program case; do
  fault=$(echo "$fault" | xargs); program=$(echo "$program" | xargs); case=$(echo "$case" | xargs)
  case $fault in ''|'#'*) continue ;; esac
  exe=$bin/$program/$program
  [ -x "$exe" ] || exe=$exe.exe
  [ -x "$exe" ] || [ ! -f "${exe%.exe}.js" ] || exe=${exe%.exe}.js  # WebAssembly, run by node
  [ -f "$exe" ] || continue
  base=$cases/$program/$case
  if [ ! -f "$base.in" ] || [ "$(cat "$base.status" 2>/dev/null)" != 2 ]; then
    echo "$fault: $program/$case is not a transcript ending with status 2"; failures=$((failures + 1)); continue
  fi
  "${runner[@]}" ${RIEGO_EMULATOR:+"$RIEGO_EMULATOR"} "$exe" <"$base.in" >"$work/out" 2>"$work/err"
  status=$?
  runs=$((runs + 1))
  [ "$status" = 2 ] || { echo "$fault ($program/$case): exit status $status"; failures=$((failures + 1)); }
  cmp -s "$base.out" "$work/out" || { echo "$fault ($program/$case): standard output differs"; failures=$((failures + 1)); }
  if [ "$(wc -l <"$work/err")" != 1 ] || ! grep -q "^$program: fallo aritmetico: " "$work/err"; then
    echo "$fault ($program/$case): standard error is not one fault line:"; cat "$work/err"; failures=$((failures + 1))
  elif [ -f "$base.err" ] && ! cmp -s "$base.err" "$work/err"; then
    echo "$fault ($program/$case): the fault reported is not the transcript's:"; cat "$work/err"; failures=$((failures + 1))
  fi
done <"$table"
echo "$runs faults, $failures failures"
[ "$runs" -gt 0 ] && [ "$failures" = 0 ]
