#!/usr/bin/env bash
# The bad-input matrix: every row of bad_input_matrix.txt, with each of its
# bad answers, must end with exit status 1, one line on standard error that
# names the program, and standard output exactly as the good transcript had
# it up to the prompt. The programs run under $RIEGO_EMULATOR when it is set
# (wine for the Windows build, whose programs are <program>.exe).
set -u
bin=$1          # the build directory: <bin>/<program>/<program>
cases=$2        # tests/transcripts
table=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0 runs=0

while read -r program case answer shown kinds; do
  case $program in ''|'#'*) continue ;; esac
  exe=$bin/$program/$program
  [ -x "$exe" ] || exe=$exe.exe
  [ -x "$exe" ] || [ ! -f "${exe%.exe}.js" ] || exe=${exe%.exe}.js  # WebAssembly, run by node
  [ -f "$exe" ] || continue
  base=$cases/$program/$case
  head -n "$shown" "$base.out" >"$work/expected"
  for ((k = 0; k < ${#kinds}; k++)); do
    kind=${kinds:k:1}
    head -n $((answer - 1)) "$base.in" >"$work/in"
    case $kind in
      t) printf 'x\n' >>"$work/in" ;;
      d) printf '2.5\n' >>"$work/in" ;;
      e) ;;
      z) printf '1\032\n' >>"$work/in" ;;
    esac
    ${RIEGO_EMULATOR:+"$RIEGO_EMULATOR"} "$exe" <"$work/in" >"$work/out" 2>"$work/err"
    status=$?
    runs=$((runs + 1))
    what="$program $case answer $answer ($kind)"
    if [ "$status" != 1 ]; then echo "$what: exit status $status, expected 1"; failures=$((failures + 1)); continue; fi
    if ! cmp -s "$work/expected" "$work/out"; then
      echo "$what: standard output differs from the first $shown lines of $case.out"
      diff "$work/expected" "$work/out" | head -5
      failures=$((failures + 1))
    fi
    if [ "$(wc -l <"$work/err")" != 1 ] || [ "$(head -c $((${#program} + 2)) "$work/err")" != "$program: " ]; then
      echo "$what: standard error is not one line naming the program:"; cat "$work/err"
      failures=$((failures + 1))
    fi
  done
done <"$table"

echo "$runs bad answers, $failures failures"
[ "$runs" -gt 0 ] && [ "$failures" = 0 ]
