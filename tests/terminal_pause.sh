#!/usr/bin/env bash
# Lines typed at a pause at a real terminal (tmux), in tuberias: a command
# runs, whole and as the command string, holding the terminal; a line too
# long to run whole is not run; a signal that ends the program while its
# command runs, SIGKILL included, leaves no process of the command behind,
# and a job the command leaves in the background ends when it returns;
# Ctrl-C ends both, and Ctrl-Z stops both until the program is continued.
set -u
program=$1
source "$(dirname "$0")/tmux_support.sh"

top=$(mktemp -d /tmp/riego_pause.XXXXXX)
cleanup+=("$top")
wait_for_file() {
  for _ in $(seq 200); do [ -s "$1" ] && return 0; sleep 0.05; done
  fail "no $1"; return 1
}

# Fields of /proc/<pid>/stat after the command name: 3 state, 5 process
# group, 8 the terminal's foreground group.
stat_field() { sed 's/^.*) //' "/proc/$1/stat" 2>/dev/null | awk -v n="$2" '{ print $(n - 2) }'; }
alive() { local s; s=$(stat_field "$1" 3); [ -n "$s" ] && [ "$s" != Z ]; }
children() { for p in /proc/[0-9]*; do [ "$(stat_field "${p#/proc/}" 4)" = "$1" ] && echo "${p#/proc/}"; done; }

# A session of its own for each case; the program's pid lands in $dir/program_pid.
# A second argument is the character-set locale of the session (LC_ALL).
start() {
  name=$1
  dir=$top/$name
  mkdir -p "$dir"
  # No core files from the signals that dump one, and the sanitizer build
  # left to end by SIGSEGV as the others do.
  cat >"$dir/start.sh" <<EOF
PATH="$dir:\$PATH"; export PATH
${2:+LC_ALL=$2; export LC_ALL}
ulimit -c 0
ASAN_OPTIONS="\${ASAN_OPTIONS:+\$ASAN_OPTIONS:}handle_segv=0"; export ASAN_OPTIONS
sh -c 'echo \$\$ > "\$1/program_pid"; exec "\$2"' sh "$dir" "$program"
echo "[exit \$?]"
sleep 30
EOF
  t new-session -d -s "$name" -x 220 -y 50 "sh $dir/start.sh"
  t set-option -t "$name" history-limit 5000 >/dev/null
  wait_for_file "$dir/program_pid"
  pid=$(cat "$dir/program_pid")
  parent=$(stat_field "$pid" 4)  # a shell without job control
  # Case 2 with a loss no diameter between 1 and 125 mm brackets: a pause.
  wait_for "    3- Salida" && type_line 2
  wait_for "longitud(m) de la tuberia=" && type_line "1000 0.000001 100"
  wait_for "root must be bracketed for zbrent"
}
finish() {  # the results after the pause, and the normal end
  wait_for "Velocidad del agua en tuberia" && type_line 3
  wait_for "[exit 0]"
  t kill-session -t "$name"
}

# A command typed at the pause runs, and the calculation goes on.
start command
type_line "touch $dir/orden_ejecutada"
finish
[ -e "$dir/orden_ejecutada" ] || fail "the command did not run"

# A line that begins with "-" is the command, not options of sh.
start dash
printf '#!/bin/sh\ntouch "%s/marca"\n' "$dir" >"$dir/-marca"
chmod +x "$dir/-marca"
type_line "-marca"
finish
[ -e "$dir/marca" ] || fail "the line beginning with - was not run as the command"

# A line of more than 128 characters is not run, and standard error says
# so; cut at 128 it would have made $dir/T_keep_ev.
start too_long
touch_text="touch $dir/T_keep_everything"
blanks=$((132 - ${#touch_text}))
line=": $(printf "%${blanks}s" ''); $touch_text"
[ "${line:0:128}" = ": $(printf "%${blanks}s" ''); touch $dir/T_keep_ev" ] || fail "the test line is not cut where meant"
type_line "$line"
wait_for "tuberias: orden de mas de 128 caracteres: no se ejecuta"
finish
[ -z "$(ls "$dir" | grep T_keep)" ] || fail "a line over 128 characters ran: $(ls "$dir" | grep T_keep)"

# The limit counts characters as the terminal shows them: at a UTF-8
# terminal a line of 120 characters with twelve ñ (132 bytes) runs.
start characters C.UTF-8
characters() { printf %s "$1" | LC_ALL=C.UTF-8 wc -m; }
touch_text="touch $dir/ñññññññ"
line=": ñññññ$(printf "%$((120 - 7 - $(characters "$touch_text") - 2))s" ''); $touch_text"
[ "$(characters "$line")" = 120 ] && [ "$(printf %s "$line" | wc -c)" -gt 128 ] ||
  fail "the test line is not 120 characters of more than 128 bytes"
type_line "$line"
finish
[ -e "$dir/ñññññññ" ] || fail "a line of 120 characters with ñ did not run"

# A signal that ends the program while its command runs ends the command's
# processes too, and then the program, by that signal.
running_command() {  # types a command of two processes, sh and sleep
  type_line "echo \$\$ > $dir/shell_pid; sleep 333; echo after"
  wait_for_file "$dir/shell_pid"
  shell=$(cat "$dir/shell_pid")
  sleeper=""
  for _ in $(seq 100); do sleeper=$(children "$shell"); [ -n "$sleeper" ] && break; sleep 0.05; done
  [ -n "$sleeper" ] || fail "no sleep under the command's shell"
}
all_gone() {
  for p in "$shell" $sleeper; do alive "$p" && { fail "process $p of the command outlived the program"; kill -9 "$p"; }; done
}
for signal in TERM:143 HUP:129; do
  start "signal_${signal%:*}"
  running_command
  [ "$(stat_field "$shell" 5)" = "$shell" ] || fail "the command is not in a process group of its own"
  [ "$(stat_field "$shell" 8)" = "$shell" ] || fail "the command does not hold the terminal"
  kill -"${signal%:*}" "$pid"
  wait_for "[exit ${signal#*:}]"
  all_gone
  screen | grep -qx "after" && fail "the command went on after the signal"
  t kill-session -t "$name"
done

# Whatever signal ends the program while its command runs, one it cannot
# catch included, no process of the command is left: neither the shell, nor
# its foreground command, nor a job it put in the background; nor the
# guardian that ended them. The terminal is back with the parent, a shell
# without job control. Each case's sleeps have arguments of their own.
left_running() {  # the processes whose whole command line is "sleep $1"
  local found
  for _ in $(seq 40); do found=$(pgrep -f -x "sleep $1") || return 1; sleep 0.05; done
  echo "$found"
}
gone_or_killed() {
  local found
  if found=$(left_running "$1"); then fail "sleep $1 ($found) was left running"; kill -9 $found; fi
}
k=0
for signal in KILL USR1 USR2 ALRM PIPE ABRT SEGV XCPU VTALRM PROF; do
  k=$((k + 1))
  start "killed_by_$signal"
  type_line "sleep 334$k & echo \$\$ > $dir/shell_pid; sleep 333$k; echo after"
  wait_for_file "$dir/shell_pid"
  shell=$(cat "$dir/shell_pid")
  for _ in $(seq 100); do [ "$(children "$shell" | wc -l)" = 2 ] && break; sleep 0.05; done
  [ "$(children "$shell" | wc -l)" = 2 ] || fail "no two sleeps under the command's shell"
  started=$(children "$pid")  # the shell and the guardian
  kill -"$signal" "$pid"
  wait_for "[exit $((128 + $(kill -l "$signal")))]"
  gone_or_killed "333$k"
  gone_or_killed "334$k"
  for p in $started; do alive "$p" && { fail "process $p started by the program outlived it"; kill -9 "$p"; }; done
  [ "$(stat_field "$parent" 8)" = "$(stat_field "$parent" 5)" ] || fail "the terminal was not given back to the parent"
  screen | grep -qx "after" && fail "the command went on after the signal"
  t kill-session -t "$name"
done

# A command that returns leaving a job in the background: the job ends with
# it, and the calculation goes on.
start background_job
type_line "sleep 3350 &"
wait_for "Velocidad del agua en tuberia"
gone_or_killed 3350
alive "$pid" || fail "the program did not go on after its command"
finish

# Ctrl-C reaches the command, which holds the terminal, and ends the program too.
start interrupt
running_command
t send-keys -t "$name" C-c
wait_for "[exit 130]"
all_gone
t kill-session -t "$name"

# Ctrl-Z stops the command and the program with it, as one job of the
# interactive shell that started the program; fg continues both, and the
# command gets the terminal back.
name=stop
dir=$top/$name
mkdir -p "$dir"
t new-session -d -s "$name" -x 220 -y 50 "env PS1='$ ' bash --norc --noprofile -i"
wait_for '$'
type_line "echo \$\$ > $dir/bash_pid"
wait_for_file "$dir/bash_pid"
type_line "$program"
for _ in $(seq 100); do pid=$(children "$(cat "$dir/bash_pid")"); [ -n "$pid" ] && break; sleep 0.05; done
wait_for "    3- Salida" && type_line 2
wait_for "longitud(m) de la tuberia=" && type_line "1000 0.000001 100"
wait_for "root must be bracketed for zbrent"
running_command
t send-keys -t "$name" C-z
for _ in $(seq 100); do [ "$(stat_field "$pid" 3)" = T ] && break; sleep 0.05; done
[ "$(stat_field "$pid" 3)" = T ] || fail "the program did not stop with its command"
[ "$(stat_field "$sleeper" 3)" = T ] || fail "the command did not stop"
wait_for "Stopped"
type_line fg
for _ in $(seq 100); do [ "$(stat_field "$sleeper" 3)" = S ] && break; sleep 0.05; done
[ "$(stat_field "$sleeper" 3)" = S ] || fail "the command was not continued with the program"
[ "$(stat_field "$pid" 3)" = S ] || fail "the program was not continued"
[ "$(stat_field "$shell" 8)" = "$shell" ] || fail "the command did not get the terminal back"
kill -TERM "$pid"
wait_for "Terminated"
all_gone
t kill-session -t "$name"

verdict "pause lines at a terminal"
