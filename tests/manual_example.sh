#!/usr/bin/env bash
# Checks the worked session of a manual page against the program.
#
# The first .EX block after ".SH EJEMPLO" is the session: a line that is
# wholly bold (\fB...\fP) is typed by the user, "\fI(Intro)\fP" is an Enter
# on an empty line, and any other wholly italic line such as
# "\fI(...)\fP" stands for lines the page leaves out (one or more). Every
# other line is a screen line. The typed lines are fed to the program; its
# standard output must show the screen lines in order (trailing blanks
# ignored), the program must end with status 0 and write nothing on
# standard error.
#
# usage: manual_example.sh PROGRAM PAGE
# The program runs under $RIEGO_EMULATOR when it is set (wine for the
# Windows build).
set -u
export LC_ALL=C
program=$1
page=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The session lines, with the roff escapes the examples use turned into the
# bytes the screen shows (\(~n, the screens' n with a tilde, is their byte 0xE7).
awk '
  /^\.SH/ { in_example = ($0 ~ /^\.SH "?EJEMPLO"?$/); next }
  in_example && /^\.EX/ && !done { in_block = 1; next }
  in_block && /^\.EE/ { in_block = 0; done = 1; next }
  in_block { print }
' "$page" >"$work/session"
if [ ! -s "$work/session" ]; then
  echo "$page: no .EX block under .SH EJEMPLO"
  exit 1
fi

: >"$work/typed"
: >"$work/expected"
while IFS= read -r line; do
  line=${line#\\&}
  if [ "$line" = '\fI(Intro)\fP' ]; then
    printf '\n' >>"$work/typed"
  elif [[ $line == '\fB'*'\fP' ]]; then
    typed=${line#\\fB}
    printf '%s\n' "${typed%\\fP}" >>"$work/typed"
  elif [[ $line == '\fI('*')\fP' ]]; then
    printf '*\n' >>"$work/expected"
  else
    printf 'S%s\n' "$line" >>"$work/expected"
  fi
done <"$work/session"
sed -i -e 's/\\(~n/\xE7/g' -e 's/\\-/-/g' -e 's/\\e/\\/g' -e 's/[[:space:]]*$//' "$work/expected"

${RIEGO_EMULATOR:+"$RIEGO_EMULATOR"} "$program" <"$work/typed" >"$work/out" 2>"$work/err"
status=$?
sed -i -e 's/[[:space:]]*$//' "$work/out"
failed=0
if [ "$status" != 0 ]; then
  echo "exit status $status, expected 0"; failed=1
fi
if [ -s "$work/err" ]; then
  echo "unexpected standard error:"; cat "$work/err"; failed=1
fi

# Walk both lists: a screen line must be the next output line; "*" skips
# one or more output lines up to the next screen line of the page.
awk -v expected="$work/expected" '
  BEGIN {
    while ((getline e < expected) > 0) want[++n] = e

  }
  { got[++m] = $0 }
  END {
    j = 1
    for (i = 1; i <= n; i++) {
      if (want[i] == "*") {
        if (i == n) { j = m + 1; continue }
        next_line = substr(want[i + 1], 2)
        k = j + 1
        while (k <= m && got[k] != next_line) k++
        if (k > m) { printf "page line %d: nothing after the left-out lines matches \"%s\"\n", i + 1, next_line; exit 1 }
        j = k
        continue
      }
      line = substr(want[i], 2)
      if (j > m) { printf "output ended; the page goes on with \"%s\"\n", line; exit 1 }
      if (got[j] != line) {
        printf "output line %d differs from the page:\n  page:    \"%s\"\n  program: \"%s\"\n", j, line, got[j]
        exit 1
      }
      j++
    }
    if (j <= m) { printf "the program shows more than the page, from output line %d: \"%s\"\n", j, got[j]; exit 1 }
  }
' "$work/out" || failed=1
exit $failed
