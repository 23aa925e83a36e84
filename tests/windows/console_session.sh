#!/usr/bin/env bash
# The Windows programs at a console: wine's console in a terminal (tmux).
# - tolerancias: the byte 0xE7 of "dise\xE7o" reaches the console as what
#   the texts mean by it, n with a tilde, U+00F1 (the terminal shows the
#   UTF-8 "ñ"), not as a raw byte; a mistyped value is reported and asked for again, and a
#   typed ç reaches the program as the Latin-1 byte 0xE7, which the report
#   shows as \xE7; at an arithmetic fault (k = 1e-30 makes the minimum
#   head overflow after the data block), the screen written out by the
#   fault handler shows its ñ too;
# - laterales, typos: a letter at the menu, a word among the lateral's data
#   and a decimal for the connection type are each reported and asked for
#   again; the typed lines stay on the screen below their questions, and
#   the results are those of the answers typed again (the first calculation
#   of the transcript case1_regimes);
# - laterales, a pause: the typed line runs through cmd.exe and the program
#   waits for it; what the command started in the background is ended with
#   it (it never writes its file); the calculation goes on;
# - laterales, a pause line over 128 characters: not run, neither whole nor
#   cut, and reported;
# - laterales, Ctrl-C while a pause's command runs: the command ends, and
#   then the program, as Ctrl-C ends it (STATUS_CONTROL_C_EXIT, 0xC000013A,
#   whose low byte 0x3A = 58 is the status wine hands the shell). The
#   console hands the interrupt to each process in a thread of its own, and
#   the program's may come once the command has ended: then the program
#   may show a few more lines before it ends, so they are not checked;
# - laterales killed while a pause's command runs: the command ends with it.
#
# usage: console_session.sh WINE_RUN LATERALES.exe TOLERANCIAS.exe
set -u
wine_run=$1 laterales=$2 tolerancias=$3
source "$(dirname "$0")/../tmux_support.sh"
wait_seconds=30  # wine may start slowly on a busy machine

work=$(mktemp -d /tmp/rw.XXXXXX)  # short: a pause takes at most 128 characters
cleanup+=("$work")
dir="Z:${work//\//\\}"

start() {  # session, program
  name=$1
  t new-session -d -s "$name" -x 100 -y 60 "$wine_run $2; echo \"[exit \$?]\"; sleep 30"
  t set-option -t "$name" history-limit 5000 >/dev/null
}
# Up to a pause: a diameter search whose ends do not bracket the loss.
to_the_pause() {
  wait_for "   3- Salida" && type_line 1
  wait_for "Dados q, i, dHl y L" && type_line 2
  wait_for "medios?" && type_line "100 1 4 10"
  wait_for "   3. Microtubo" && type_line 2
  wait_for "pendiente?" && type_line "0.5 0.01"
  wait_for "root must be bracketed for zbrent"
}

# tolerancias: the first question, with its ñ; two typos.
start tol "$tolerancias"
wait_for "Uniformidad de dise" &&
  { screen | grep -qF "Coeficiente de Uniformidad de diseño (CU)?" ||
    fail "0xE7 did not show as ñ: $(screen | grep -F 'Uniformidad')"; }
type_line x
wait_for 'tolerancias: entrada no valida: "x" no es un numero real valido'
type_line "1ç"
wait_for 'tolerancias: entrada no valida: "1\xE7" no es un numero real valido'
type_line 0.9
wait_for "(CV)?" && type_line 0.05
wait_for "(qa, l/h)?" && type_line 4
wait_for "(e)?" && type_line 2
wait_for "(k)?" && type_line "0.5 1e-30"
wait_for "[exit 2]"
screen | grep -qF "Coeficiente de Uniformidad de diseño (CU):" || fail "the data block at the fault lost its ñ"
screen | grep -qF "tolerancias: fallo aritmetico: desbordamiento" || fail "no report of the fault"

# laterales: typos at the console, each asked for again.
start typos "$laterales"
wait_for "   3- Salida" && type_line x
wait_for 'laterales: entrada no valida: "x" no es un numero entero valido'
type_line 1
wait_for "Dados q, i, dHl y L" && type_line 1
wait_for "medios?" && type_line "100 1 cuatro 10"
wait_for '"cuatro" no es un numero real valido'
type_line "100 1 4 10"
[ "$(line_after "medios?")" = "100 1 cuatro 10" ] || fail "the typed line is not below its question"
wait_for "   3. Microtubo" && type_line 1.5
wait_for '"1.5" no es un numero entero valido'
type_line 2
wait_for "pendiente?" && type_line "13.6 0"
[ "$(line_after "pendiente?")" = "13.6 0" ] || fail "the typed line is not below its question"
wait_for "Apriete retorno para seguir"
screen | grep -qxF "Presion minima en el lateral,   hn =   9.18  m  (caso1  )" || fail "not the results of the answers typed again"
[ "$(screen | grep -c 'no es un numero')" = 3 ] || fail "not one report per typo"
type_line ""
for _ in $(seq 600); do [ "$(screen | grep -cF "   3- Salida")" -ge 2 ] && break; sleep 0.05; done
type_line 3
wait_for "[exit 0]"

# laterales: a command typed at a pause.
start lat "$laterales"
to_the_pause
# A batch that writes its file two seconds after it starts.
printf 'ping -n 3 127.0.0.1 >nul\r\necho late> %s\\late.txt\r\n' "$dir" >"$work/late.bat"
type_line "echo typed at the pause> $dir\\now.txt & start /b $dir\\late.bat"
wait_for "Presion minima en el lateral"
# cmd's echo keeps the blank before "&", and ends the line with CR LF.
[ "$(tr -d '\r' <"$work/now.txt" 2>/dev/null)" = "typed at the pause " ] || fail "the command typed at the pause did not run"
sleep 4  # the background command would have written its file by now
[ -e "$work/late.txt" ] && fail "what the command started in the background outlived it"
type_line ""
wait_for "   3- Salida" && type_line 3
wait_for "[exit 0]"

# laterales: a line of more than 128 characters is not run; cut at 128 it
# would have made $work/T_keep_ev.
start too_long "$laterales"
to_the_pause
making="echo made> $dir\T_keep_everything"
line="$(printf "%$((136 - ${#making}))s" '')$making"
[ "${line:0:128}" = "$(printf "%$((136 - ${#making}))s" '')echo made> $dir\T_keep_ev" ] || fail "the test line is not cut where meant"
type_line "$line"
wait_for "laterales: orden de mas de 128 caracteres: no se ejecuta"
wait_for "Presion minima en el lateral"
ls "$work" | grep -q T_keep && fail "a line over 128 characters ran: $(ls "$work" | grep T_keep)"

# laterales: Ctrl-C while the pause's command runs.
start interrupt "$laterales"
to_the_pause
type_line "ping -n 37 127.0.0.1"
wait_for "Reply from 127.0.0.1"
t send-keys -t "$name" C-c
wait_for "[exit 58]"
pgrep -f "ping -n 37 127.0.0.1" >/dev/null && fail "the interrupted command is still running"

# laterales killed while the pause's command runs: nothing of the command is left.
start killed "$laterales"
to_the_pause
type_line "ping -n 38 127.0.0.1"
wait_for "Reply from 127.0.0.1"
# The pane's shell runs wine_run.sh as its one child, which becomes the program.
program_pid=$(pgrep -P "$(t display-message -p -t "$name" '#{pane_pid}')")
[ -n "$program_pid" ] && grep -qF laterales.exe "/proc/$program_pid/cmdline" || fail "no program process: $program_pid"
kill -KILL "$program_pid"
wait_for "[exit"
for _ in $(seq 100); do pgrep -f "ping -n 38 127.0.0.1" >/dev/null || break; sleep 0.05; done
pgrep -f "ping -n 38 127.0.0.1" >/dev/null && fail "the command outlived the program"

verdict "console session"
