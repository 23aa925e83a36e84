# Sourced by the tests that run a program at a real terminal: a tmux server
# of the test's own, and what a person does there. The test names the
# session it works in with `name`, and may set `wait_seconds`, how long
# wait_for waits for a text (10 s unless set). The server and the paths the
# test puts in `cleanup` go when the test ends.
command -v tmux >/dev/null || { echo "tmux is not installed"; exit 77; }

tmux_socket=$(mktemp -u /tmp/riego_tmux.XXXXXX)
failures=0
name=""
cleanup=()
# -u: the tmux client takes the terminal as UTF-8, whatever the locale of the run.
t() { tmux -u -S "$tmux_socket" "$@"; }
trap 't kill-server 2>/dev/null; rm -rf "$tmux_socket" "${cleanup[@]}"' EXIT

fail() { echo "FAIL${name:+ ($name)}: $*"; failures=$((failures + 1)); }
screen() { t capture-pane -p -t "$name" -S - -E -; }
# Waits until the screen shows the text; the text must then be on the screen.
wait_for() {
  for _ in $(seq $((${wait_seconds:-10} * 20))); do screen | grep -qF -- "$1" && return 0; sleep 0.05; done
  fail "the screen never showed: $1"; screen | tail -15; return 1
}
type_line() { t send-keys -t "$name" -l -- "$1"; t send-keys -t "$name" Enter; }
# The line right below the first line that holds the text.
line_after() { screen | grep -A1 -F -- "$1" | sed -n 2p; }
# The test's end: "<what> as expected" and status 0, or status 1 after the failures.
verdict() {
  [ "$failures" = 0 ] && echo "$1 as expected"
  [ "$failures" = 0 ]
  exit
}
