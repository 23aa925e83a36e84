#!/usr/bin/env bash
# Checks the worked session of a program in LEEME.md against the program.
#
# A session is an indented block (four blanks) whose first line is
# "$ PROGRAM" alone; it ends at the first line that is neither indented nor
# empty. In it "> TEXT" is a typed line, "> (Intro)" an Enter on an empty
# line, a line wholly in parentheses stands for screen lines left out (one
# or more), and every other line is a screen line, with ñ for the screens'
# byte 0xE7. The block is written as the example of a manual page and
# checked by manual_example.sh: the typed lines fed to the program, its
# standard output showing the screen lines in order, status 0, nothing on
# standard error. LEEME.md must hold exactly one session of the program.
#
# usage: leeme_example.sh PROGRAM LEEME.md
set -u
program=$1
leeme=$2
name=$(basename "$program" .exe); name=${name%.js}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

LC_ALL=C awk -v name="$name" -v sessions="$work/sessions" '
  function flush() {
    if (in_session) { sub(/\n+$/, "\n", block); printf "%s", block > (sessions "." count); block = "" }
    in_session = 0
  }
  /^    / {
    line = substr($0, 5)
    if (!in_block && line == "$ " name) { in_session = 1; count++; in_block = 1; next }
    in_block = 1
    if (in_session) block = block line "\n"
    next
  }
  /^[[:space:]]*$/ { if (in_session) block = block "\n"; next }
  { flush(); in_block = 0 }
  END { flush(); print count + 0 > (sessions ".count") }
' "$leeme"
count=$(cat "$work/sessions.count")
if [ "$count" != 1 ]; then
  echo "$leeme: $count sessions of $name (a block that begins \"\$ $name\"), expected 1"
  exit 1
fi

# The session as a manual page's example (the conventions of
# manual_example.sh): typed lines bold, left-out lines italic, the screens'
# byte 0xE7 as \(~n, a backslash as \e.
{
  printf '.SH EJEMPLO\n.EX\n'
  while IFS= read -r line; do
    case $line in
      '> (Intro)') printf '\\fI(Intro)\\fP\n' ;;
      '> '*) printf '\\fB%s\\fP\n' "${line#> }" ;;
      '('*')') printf '\\fI%s\\fP\n' "$line" ;;
      *) line=${line//\\/\\e}; printf '\\&%s\n' "${line//ñ/\\(~n}" ;;
    esac
  done <"$work/sessions.1"
  printf '.EE\n'
} >"$work/page"
exec "$(dirname "$0")/manual_example.sh" "$program" "$work/page"
