#!/usr/bin/env bash
# At a real terminal (tmux): the byte 0xE7 of the texts (their ñ) reaches a UTF-8
# terminal as the character it stands for and any other terminal as stored,
# and a mistyped answer is reported and asked for again instead of ending
# the session. Usage: terminal_typing.sh <build dir>
set -u
build=$1
source "$(dirname "$0")/tmux_support.sh"

top=$(mktemp -d /tmp/riego_typing.XXXXXX)
cleanup+=("$top")
n=0

# Runs a program in a session of its own with the given environment; the
# bytes the terminal receives are kept in $top/<name>.bytes. The program
# starts once they are being kept.
start() {
  name=$1
  local program=$2
  shift 2
  : >"$top/$name.go"
  rm -f "$top/$name.go"
  t new-session -d -s "$name" -x 150 -y 50 \
    "while [ ! -e $top/$name.go ]; do sleep 0.02; done; env $* $build/$program/$program; echo \"[exit \$?]\"; sleep 30"
  t set-option -t "$name" history-limit 5000 >/dev/null
  t pipe-pane -t "$name" -O "cat >> $top/$name.bytes"
  touch "$top/$name.go"
}
bytes_have() { od -An -tx1 -v "$top/$name.bytes" | tr -d ' \n' | grep -q "$1"; }
wait_for_second() { for _ in $(seq 200); do [ "$(screen | grep -cF "$1")" -ge 2 ] && return 0; sleep 0.05; done; fail "no second '$1'"; }

# 1. The byte 0xE7, which the texts hold for n with a tilde: "dise" then ñ,
# as UTF-8 (c3 b1) on a UTF-8 terminal, as the byte e7 itself otherwise.
for locale in "LC_ALL=es_ES.UTF-8" "LC_ALL= LC_CTYPE=C.utf8" "LC_ALL= LC_CTYPE= LANG=es_ES.UTF-8"; do
  start utf8_$((++n)) tolerancias "$locale"
  wait_for "(CU)?" || continue
  screen | grep -qF "Coeficiente de Uniformidad de diseño (CU)?" || fail "no ñ on a UTF-8 terminal ($locale)"
  bytes_have "64697365c3b16f" || fail "the terminal did not receive c3 b1 after 'dise' ($locale)"
  t send-keys -t "$name" C-d
  wait_for "[exit 1]"
done
# A fault at a UTF-8 terminal: the data block written by the fault report is
# converted too (k = 1e-30 makes the minimum head (qns / k)^2 overflow a
# float after it; every value is in its range).
start utf8_fault tolerancias LC_ALL=es_ES.UTF-8
wait_for "(CU)?" && type_line 0.9
wait_for "(CV)?" && type_line 0.05
wait_for "(qa, l/h)?" && type_line 4
wait_for "(e)?" && type_line 2
wait_for "(k)?" && type_line "0.5 1e-30"
wait_for "[exit 2]"
screen | grep -qF "Coeficiente de Uniformidad de diseño (CU):" || fail "the data block at the fault lost its ñ"
[ "$(od -An -tx1 -v "$top/$name.bytes" | tr -d ' \n' | grep -o c3b1 | wc -l)" = 2 ] || fail "not two ñ at the fault"
for locale in "LC_ALL=C" "LC_ALL=es_ES.ISO-8859-1" "LC_ALL= LC_CTYPE= LANG=" "LC_ALL= LC_CTYPE=es_ES LANG=es_ES.UTF-8"; do
  start latin1_$((++n)) tolerancias "$locale"
  wait_for "(CU)?" || continue
  bytes_have "64697365e76f" || fail "the byte e7 did not reach the terminal as stored ($locale)"
  bytes_have "c3b1" && fail "UTF-8 written to a terminal whose locale is not UTF-8 ($locale)"
  t send-keys -t "$name" C-d
  wait_for "[exit 1]"
done

# 2. Typos at the terminal, in laterales: a letter at the menu, a letter among
# the lateral's data, a decimal for the connection type. Each is reported and
# asked for again, and the calculation goes on with the answers typed next.
start typos laterales LC_ALL=C
wait_for "   3- Salida" && type_line x
wait_for 'laterales: entrada no valida: "x" no es un numero entero valido'
type_line 1
wait_for "Dados q, i, dHl y L" && type_line 1
wait_for "medios?" && type_line "100 1 cuatro 10"
wait_for '"cuatro" no es un numero real valido'
type_line "100 1 4 10"
wait_for "   3. Microtubo" && type_line 1.5
wait_for '"1.5" no es un numero entero valido'
type_line 2
wait_for "pendiente?" && type_line "13.6 0"
wait_for "Apriete retorno para seguir"
screen | grep -qxF "Presion minima en el lateral,   hn =   9.18  m  (caso1  )" || fail "not the results of the answers typed again"
[ "$(screen | grep -c 'no es un numero')" = 3 ] || fail "not one report per typo"
# A second calculation: "50 x" sets the length before the typo; "/" then keeps
# every value of the first calculation, the length included.
type_line ""
wait_for_second "   3- Salida" && type_line 1
wait_for_second "Dados q, i, dHl y L" && type_line 1
wait_for_second "medios?" && type_line "50 x"
wait_for '"x" no es un numero real valido'
type_line "/"
wait_for_second "   3. Microtubo" && type_line 2
wait_for_second "pendiente?" && type_line "13.6 0"
wait_for_second "Apriete retorno para seguir"
[ "$(screen | grep -cxF "Longitud del lateral,           l  =  100.0 m")" = 2 ] || fail "the typo's 50 was kept"
# The end of input still ends the session.
type_line ""
for _ in $(seq 200); do [ "$(screen | grep -cF "   3- Salida")" -ge 3 ] && break; sleep 0.05; done
t send-keys -t "$name" C-d
wait_for "[exit 1]"
screen | grep -qF "laterales: fin de la entrada de datos" || fail "no report of the end of input"

# 3. Slips at the terminal, each asked again with one line on standard error,
# and the answers typed next give the worked example's results: a menu
# choice not on the menu, a decimal comma, a zero spacing, "/" for a
# diameter never typed (it keeps the zero the program starts with).
start slips laterales LC_ALL=C
wait_for "   3- Salida" && type_line 4
wait_for "laterales: opcion del menu = 4 fuera de rango: debe ser 1, 2 o 3"
type_line 1
wait_for "Dados q, i, dHl y L" && type_line 1
wait_for "medios?" && type_line "100 0,75 4 10"
wait_for 'laterales: coma decimal en "0,75": la coma separa valores; escriba 0.75'
type_line "100 0 4 10"
wait_for "laterales: separacion Se = 0 fuera de rango: debe ser mayor que 0"
type_line "100 1 4 10"
wait_for "   3. Microtubo" && type_line 7
wait_for "laterales: tipo de conexion = 7 fuera de rango: debe ser 1, 2 o 3"
type_line 2
wait_for "pendiente?" && type_line "/"
wait_for "laterales: diametro di = 0 fuera de rango: debe ser mayor que 0"
type_line "13.6 0"
wait_for "Apriete retorno para seguir"
screen | grep -qxF "Numero de goteros,              n  =  100" || fail "not the count of the answers typed again"
screen | grep -qxF "Presion minima en el lateral,   hn =   9.18  m  (caso1  )" || fail "not the results of the answers typed again"
[ "$(screen | grep -c '^laterales: ')" = 5 ] || fail "not one report per slip"
# A list with no blank is still a comma-separated list: 100,1,4,10.
type_line ""
wait_for_second "   3- Salida" && type_line 1
wait_for_second "Dados q, i, dHl y L" && type_line 1
wait_for_second "medios?" && type_line "100,1,4,10"
wait_for_second "   3. Microtubo" && type_line 2
wait_for_second "pendiente?" && type_line "13.6 0"
wait_for_second "Apriete retorno para seguir"
[ "$(screen | grep -c '^laterales: ')" = 5 ] || fail "the comma-separated list was taken for a slip"
t kill-session -t "$name"

# Percentages for the fractions of tolerancias: met with the fraction to type.
start percent tolerancias LC_ALL=C
wait_for "(CU)?" && type_line 90
wait_for "tolerancias: CU = 90 fuera de rango: debe ser mayor que 0 y como mucho 1; escriba 0.90"
type_line 0.9
wait_for "(CV)?" && type_line 5
wait_for "tolerancias: CV = 5 fuera de rango: debe ser al menos 0 y menor que 1; escriba 0.05"
type_line 0.05
wait_for "(qa, l/h)?" && type_line 4
wait_for "(e)?" && type_line 0
wait_for "tolerancias: e = 0 fuera de rango: debe ser al menos 1"
type_line 2
wait_for "(k)?" && type_line "0 1.26"
wait_for "tolerancias: x = 0 fuera de rango: debe ser mayor que 0 y como mucho 1"
type_line "0.5 1.26"
wait_for "[exit 0]"
screen | grep -qF "Caudal minimo de un emisor en el lateral (qns):    3.77 l/h" || fail "not the design example's qns"

verdict "terminal typing"
