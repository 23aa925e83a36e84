#!/usr/bin/env bash
# One laterales session at a real terminal (tmux): what a person sees. The
# typed values are echoed on their own lines below the questions, and the
# program waits at the pause and at the continue line until Enter.
set -u
program=$1
source "$(dirname "$0")/tmux_support.sh"
wait_seconds=5

name=riego_$$
t new-session -d -s "$name" -x 100 -y 50 "$program; echo \"[exit \$?]\"; sleep 30"
t set-option -t "$name" history-limit 5000 >/dev/null

wait_for "   3- Salida" && type_line 1
wait_for "   3- Salida" && wait_for "Dados q, i, dHl y L" && type_line 2
wait_for "medios?" && type_line "100 1 4 10"
[ "$(line_after "medios?")" = "100 1 4 10" ] || fail "the data were not echoed below their question"
wait_for "   3. Microtubo" && type_line 2
wait_for "pendiente?" && type_line "0.5 0.01"

# A rising lateral that may lose only 0.5 m over a 1 m rise: no diameter
# brackets the loss, and the program waits at the pause.
wait_for "root must be bracketed for zbrent"
sleep 0.3
screen | grep -qF "Resultados" && fail "the results came before Enter was pressed at the pause"
[ "$(line_after "pendiente?")" = "0.5 0.01" ] || fail "the loss and slope were not echoed below their question"
type_line ""
wait_for "Apriete retorno para seguir"
screen | grep -qF "Presion minima en el lateral" || fail "no results after the pause"
sleep 0.3
[ "$(screen | grep -cF 'PROGRAMA PARA CALCULO DE LATERALES')" = 1 ] || fail "the title came back before Enter"
type_line ""
for _ in $(seq 100); do [ "$(screen | grep -cF 'PROGRAMA PARA CALCULO DE LATERALES')" = 2 ] && break; sleep 0.05; done
[ "$(screen | grep -cF 'PROGRAMA PARA CALCULO DE LATERALES')" = 2 ] || fail "Enter did not bring back the title box"
type_line 3
wait_for "[exit 0]"
screen | grep -B1 -F "[exit 0]" | head -1 | grep -qxF "Stop - Program terminated." || fail "no stop text before the end"

verdict "terminal session"
