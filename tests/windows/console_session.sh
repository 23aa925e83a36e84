#!/usr/bin/env bash
# The Windows programs at a console: wine's console in a terminal (tmux).
# - tolerancias: the byte 0xE7 of "dise\xE7o" reaches the console as the
#   character U+00E7 (the terminal shows it as the UTF-8 "ç"), not as a
#   raw byte;
# - laterales: at a pause, the typed line runs through cmd.exe and the
#   program waits for it; what the command started in the background is
#   ended with it (it never writes its file); the calculation goes on.
#
# usage: console_session.sh WINE_RUN LATERALES.exe TOLERANCIAS.exe
set -u
wine_run=$1 laterales=$2 tolerancias=$3
command -v tmux >/dev/null || { echo "tmux is not installed"; exit 77; }

socket=$(mktemp -u /tmp/riego_wine_tmux.XXXXXX)
work=$(mktemp -d /tmp/rw.XXXXXX)  # short: a pause takes at most 128 characters
t() { tmux -S "$socket" "$@"; }
trap 't kill-server 2>/dev/null; rm -f "$socket"; rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

screen() { t capture-pane -p -t "$1" -S - -E -; }
wait_for() {  # SESSION TEXT
  for _ in $(seq 600); do screen "$1" | grep -qF -- "$2" && return 0; sleep 0.05; done  # up to 30 s: wine may start slowly
  fail "$1: the screen never showed: $2"; screen "$1" | tail -15; return 1
}
type_line() { t send-keys -t "$1" -l -- "$2"; t send-keys -t "$1" Enter; }

# tolerancias: the first question, with its c-cedilla.
t new-session -d -s tol -x 100 -y 40 "$wine_run $tolerancias; sleep 30"
wait_for tol "Uniformidad de dise" &&
  { screen tol | grep -qF "Coeficiente de Uniformidad de diseço (CU)?" ||
    fail "tolerancias: 0xE7 did not show as ç: $(screen tol | grep -F 'Uniformidad')"; }

# laterales: a diameter search whose ends do not bracket the loss pauses.
t new-session -d -s lat -x 100 -y 60 "$wine_run $laterales; echo \"[exit \$?]\"; sleep 30"
wait_for lat "   3- Salida" && type_line lat 1
wait_for lat "Dados q, i, dHl y L" && type_line lat 2
wait_for lat "medios?" && type_line lat "100 1 4 10"
wait_for lat "   3. Microtubo" && type_line lat 2
wait_for lat "pendiente?" && type_line lat "0.5 0.01"
wait_for lat "root must be bracketed for zbrent"
dir="Z:${work//\//\\}"
# A batch that writes its file two seconds after it starts.
printf 'ping -n 3 127.0.0.1 >nul\r\necho late> %s\\late.txt\r\n' "$dir" >"$work/late.bat"
type_line lat "echo typed at the pause> $dir\\now.txt & start /b $dir\\late.bat"
wait_for lat "Presion minima en el lateral"
# cmd's echo keeps the blank before "&", and ends the line with CR LF.
[ "$(tr -d '\r' <"$work/now.txt" 2>/dev/null)" = "typed at the pause " ] || fail "the command typed at the pause did not run"
sleep 4  # the background command would have written its file by now
[ -e "$work/late.txt" ] && fail "what the command started in the background outlived it"
type_line lat ""
wait_for lat "   3- Salida" && type_line lat 3
wait_for lat "[exit 0]"

[ "$failures" = 0 ] && echo "console session as expected"
[ "$failures" = 0 ]
